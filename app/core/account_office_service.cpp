/*
 * Keeps the school's offices and the menus each office hides from its members, working on the
 * `offices` table and a row list that the page displays. `load` fills the list, and each operation
 * then edits the database and, only after the database accepts the change, edits the same row in
 * the list. Every operation first passes the level check and then resets `help_`, which is where
 * each outcome's text ends up. Renaming an office also renames it in `users` and `教员表`. The two
 * protected group names can be neither renamed nor deleted.
 */
#include "app/core/account_office_service.h"

#include "app/core/levels.h"
#include "app/core/operation_log.h"
#include "app/ui/storable_text.h"
#include "common/spaces.h"

namespace sa::core {

namespace {
const QString kError = QStringLiteral("发生错误：\r\n\r\n");
const QString kSelectFirst = QStringLiteral("操作说明：\r\n\r\n你必须先选中处室,然后删除。");

// A name the gbk column cannot hold whole, as the help label tells it; "" when it can.
QString unstorable(const QString& name) {
  // The limit of 50 matches the page's name box. A name passes only when `unstorableFieldMessage`
  // returns an empty text.
  const QString why = ui::unstorableFieldMessage({{QStringLiteral("处室名称"), name, 50}});
  return why.isEmpty() ? QString() : kError + why;
}
}  // namespace

QString AccountOfficeService::startHelp() { return QStringLiteral("操作说明：\r\n\r\n你可以选中处室,然后进行相应的操作。"); }

QStringList AccountOfficeService::menuChoices() {
  return {QStringLiteral("教务管理"), QStringLiteral("班务管理"), QStringLiteral("教员管理"),
          QStringLiteral("评测管理"), QStringLiteral("工资管理"), QStringLiteral("资料列表"),
          QStringLiteral("办公管理"), QStringLiteral("系统管理")};
}

// Each operation calls this before resetting `help_`. A refused level therefore leaves the label
// with the text from the previous operation.
bool AccountOfficeService::allowed() {
  return checkLevel(state_.user, {LevelRequirement::Kind::AtLeast, 1110}, prompt_);
}

bool AccountOfficeService::isProtected(const QString& name) const {
  return name == QStringLiteral("教研组长") || name == QStringLiteral("备课组长");
}

bool AccountOfficeService::load() {
  // The list is cleared before the query runs. A failed query therefore leaves an empty list and
  // the error text, not the rows from an earlier load.
  rows_.clear();
  help_ = startHelp();
  db::Result r = state_.db.query(QStringLiteral("select * from offices;"));
  if (!r) {
    help_ = kError + QStringLiteral("读取处室列表失败！");
    return false;
  }
  while (r.next())
    rows_.append({r.value(QStringLiteral("id")), r.value(QStringLiteral("name")), r.value(QStringLiteral("hiddenmenu"))});
  return true;
}

bool AccountOfficeService::add(const QString& typed) {
  if (!allowed()) return false;
  help_ = startHelp();
  // A name of spaces only would be stored as an empty office.
  const QString name = removeSpaces(typed);
  if (name.isEmpty()) {
    help_ = kError + QStringLiteral("请先填写处室名称！");
    return false;
  }
  if (const QString why = unstorable(name); !why.isEmpty()) {
    help_ = why;
    return false;
  }
  db::Connection& db = state_.db;
  if (!db.execute(QStringLiteral("insert into offices (name) values (") + db.quoted(name) + QStringLiteral(");"))) {
    help_ = kError + QStringLiteral("添加") + name + QStringLiteral("失败！");
    return false;
  }
  // The new row takes the database's generated id and an empty hidden-menu value. It is added at
  // the end of the list, so the table shows it last without a reload.
  rows_.append({QString::number(db.lastInsertId()), name, QString()});
  writeOperationLog(state_, QStringLiteral("添加了处室：") + name);
  return true;
}

bool AccountOfficeService::rename(int row, const QString& typed) {
  if (!allowed()) return false;
  help_ = startHelp();
  const QString name = removeSpaces(typed);
  if (name.isEmpty()) {
    help_ = kError + QStringLiteral("请先填写处室名称！");
    return false;
  }
  if (row < 0 || row >= rows_.size()) {
    help_ = kSelectFirst;
    return false;
  }
  if (const QString why = unstorable(name); !why.isEmpty()) {
    help_ = why;
    return false;
  }
  OfficeRow& office = rows_[row];
  // Other parts of the system find these two groups by their names.
  if (isProtected(office.name)) {
    help_ = QStringLiteral("操作说明：\r\n\r\n教研组长或备课组长不能修改名称。");
    return false;
  }
  db::Connection& db = state_.db;
  bool ok = false;
  {
    // Members keep their office: accounts and staff records follow the name.
    db::Transaction t(db);
    // The `&&` chain stops at the first step that fails, so `commit` runs only when every step
    // succeeded. `affectedRows() >= 1` requires that an office with this id still exists. The
    // updates of `users` and `教员表` may match no rows and still count as success.
    ok = t.started() &&
         db.execute(QStringLiteral("update offices set name=") + db.quoted(name) + QStringLiteral(" where id=") +
                    db.quoted(office.id) + QStringLiteral(";")) &&
         db.affectedRows() >= 1 &&
         db.execute(QStringLiteral("update users set Office=") + db.quoted(name) + QStringLiteral(" where Office=") +
                    db.quoted(office.name) + QStringLiteral(";")) &&
         db.execute(QStringLiteral("update 教员表 set Office=") + db.quoted(name) + QStringLiteral(" where Office=") +
                    db.quoted(office.name) + QStringLiteral(";")) &&
         t.commit();
  }
  if (!ok) {
    help_ = kError + QStringLiteral("修改") + name + QStringLiteral("失败！");
    return false;
  }
  // `office.name` still holds the old name at this point. It is needed for this comparison and for
  // the `where` clauses above, which is why it is replaced only on the last line.
  if (state_.user.office == office.name) state_.user.office = name;
  writeOperationLog(state_, office.id + QStringLiteral("被修改为") + name);
  office.name = name;
  return true;
}

bool AccountOfficeService::remove(int row) {
  if (!allowed()) return false;
  help_ = startHelp();
  if (row < 0 || row >= rows_.size()) {
    help_ = kSelectFirst;
    return false;
  }
  // This is a copy, not a reference. `removeAt` below destroys the list entry, and the log line
  // still needs the name.
  const OfficeRow office = rows_[row];
  if (isProtected(office.name)) {
    help_ = QStringLiteral("操作说明：\r\n\r\n教研组长或备课组长不能删除。");
    return false;
  }
  db::Connection& db = state_.db;
  if (!db.execute(QStringLiteral("delete from offices where id=") + db.quoted(office.id) + QStringLiteral(";"))) {
    help_ = kError + QStringLiteral("删除") + office.name + QStringLiteral("失败！");
    return false;
  }
  rows_.removeAt(row);
  writeOperationLog(state_, office.name + QStringLiteral("被删除"));
  return true;
}

bool AccountOfficeService::hideMenu(int row, const QString& menu) {
  if (!allowed()) return false;
  help_ = startHelp();
  if (row < 0 || row >= rows_.size()) {
    help_ = QStringLiteral("操作说明：\r\n你必须先选中处室,然后添加。");
    return false;
  }
  if (!menuChoices().contains(menu)) {
    help_ = QStringLiteral("操作说明：\r\n你必须先选中菜单名称,然后添加。");
    return false;
  }
  OfficeRow& office = rows_[row];
  // The value is a `|`-separated list. For example, an empty value plus "教务管理" gives "教务管理", and
  // adding "工资管理" then gives "教务管理|工资管理". Adding "教务管理" a second time is refused by the split
  // check.
  QString value;
  if (office.hiddenMenu.isEmpty()) {
    value = menu;
  } else if (office.hiddenMenu.split(QLatin1Char('|')).contains(menu)) {
    help_ = QStringLiteral("操作说明：\r\n您选中的菜单已经添加到数据表中去了。");
    return false;
  } else {
    value = office.hiddenMenu + QLatin1Char('|') + menu;
  }
  db::Connection& db = state_.db;
  if (!db.execute(QStringLiteral("update offices set hiddenmenu=") + db.quoted(value) + QStringLiteral(" where id=") +
                  db.quoted(office.id) + QStringLiteral(";"))) {
    // The label says what failed.
    help_ = kError + QStringLiteral("修改") + office.name + QStringLiteral("失败！");
    return false;
  }
  office.hiddenMenu = value;
  return true;
}

bool AccountOfficeService::clearHidden(int row) {
  if (!allowed()) return false;
  help_ = startHelp();
  if (row < 0 || row >= rows_.size()) {
    help_ = kSelectFirst;
    return false;
  }
  OfficeRow& office = rows_[row];
  db::Connection& db = state_.db;
  // The column is set to an empty string rather than removed. After this, the next `hideMenu`
  // starts a new list.
  if (!db.execute(QStringLiteral("update offices set hiddenmenu='' where id=") + db.quoted(office.id) +
                  QStringLiteral(";"))) {
    help_ = kError + QStringLiteral("修改") + office.name + QStringLiteral("失败！");
    return false;
  }
  office.hiddenMenu.clear();
  return true;
}

}  // namespace sa::core
