/*
 * Builds, fills, reads back and exports the working table of the second mode, a server-side
 * temporary table named `temptable`. The list's headings become its text columns, each carrying
 * its heading as a caption, and its rows are inserted in batches in one transaction.
 * `fillWorkingTable` then copies one field of a database table into it by matching keys, and
 * `readWorkingTable` turns it back into a list with captions as headings. A MySQL temporary table
 * is visible only to the session that created it, so every step must use the same connection.
 */
#include "app/periphery/working_table_service.h"

#include "common/gbk.h"
#include "common/xlsx_writer.h"

namespace sa::periphery {

namespace {

// Rows per insert statement: large enough to be quick, small enough to stay
// far below the server's packet limit.
constexpr int kRowsPerInsert = 200;

bool containsName(const QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

db::ColumnCaptions workingColumns(const QStringList& headings) {
  // "id" is passed as a name the generated columns may not take, since `id` is the working table's
  // own key.
  return db::positionalColumns(headings, {QStringLiteral("id")});
}

WorkingTableOutcome buildWorkingTable(db::Connection& db, const ImportList& list) {
  WorkingTableOutcome out;
  // With no headings there are no columns to create, and nothing on the server is touched.
  if (list.headings.isEmpty()) {
    out.error = QStringLiteral("请先导入EXCEL表格。");
    return out;
  }
  // The headings travel as the columns' comments, on the gbk connection.
  for (int c = 0; c < list.headings.size(); ++c) {
    if (!gbk::unencodable(list.headings[c]).isEmpty()) {
      out.error = QStringLiteral("第%1列的标题含有不能保存的字符：%2").arg(c + 1).arg(gbk::unencodable(list.headings[c]));
      return out;
    }
  }
  for (int r = 0; r < list.rows.size(); ++r) {
    for (int c = 0; c < list.rows[r].size(); ++c) {
      if (!gbk::unencodable(list.rows[r][c]).isEmpty()) {
        out.error = QStringLiteral("第%1行第%2列含有不能保存的字符：%3").arg(r + 1).arg(c + 1).arg(gbk::unencodable(list.rows[r][c]));
        return out;
      }
    }
  }
  const db::ColumnCaptions columns = workingColumns(list.headings);
  const QStringList names = columns.names();
  QStringList defs{QStringLiteral("`id` bigint(40) NOT NULL AUTO_INCREMENT")};
  for (const db::CaptionedColumn& c : columns.columns())
    defs << db::quoteName(c.name) + QStringLiteral(" text default null") + db::captionClause(db, c);
  defs << QStringLiteral("PRIMARY KEY (`id`)");
  if (!db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `temptable`;")) ||
      !db.execute(QStringLiteral("CREATE TEMPORARY TABLE `temptable` (%1) ENGINE=InnoDB DEFAULT CHARSET=gbk;")
                      .arg(defs.join(QLatin1Char(','))))) {
    out.error = QStringLiteral("创建临时表格失败：") + db.lastError();
    return out;
  }
  QStringList quotedNames;
  for (const QString& n : names) quotedNames << db::quoteName(n);
  const QString head = QStringLiteral("insert into `temptable` (`id`,%1) values ").arg(quotedNames.join(QLatin1Char(',')));
  db::Transaction tx(db);
  QStringList batch;
  for (int r = 0; r < list.rows.size(); ++r) {
    // `id` is the list row number counted from 1, so `order by id` in `readWorkingTable` gives
    // back the list order.
    QStringList values{QString::number(r + 1)};
    // A short row is padded with empty texts, and cells beyond the last heading are ignored.
    for (int c = 0; c < names.size(); ++c) values << db.quoted(c < list.rows[r].size() ? list.rows[r][c] : QString());
    batch << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    // A batch is sent when it is full or at the last row. For example, 450 rows go as 200, 200 and
    // 50, and an empty list sends nothing.
    if (batch.size() == kRowsPerInsert || r + 1 == list.rows.size()) {
      if (!db.execute(head + batch.join(QLatin1Char(',')) + QLatin1Char(';'))) {
        out.error = QStringLiteral("写入临时表格失败：") + db.lastError();
        return out;
      }
      batch.clear();
    }
  }
  if (!tx.commit()) {
    out.error = QStringLiteral("写入临时表格失败：") + db.lastError();
    return out;
  }
  out.ok = true;
  out.columns = columns;
  return out;
}

std::optional<QStringList> secondModeTables(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("show tables;"));
  if (!r) return std::nullopt;
  static const QStringList hidden{QStringLiteral("users"), QStringLiteral("ftpserver"), QStringLiteral("operatinglist")};
  QStringList out;
  // The listed tables are left out whatever their case.
  while (r.next())
    if (!containsName(hidden, r.value(0))) out << r.value(0);
  return out;
}

std::optional<QStringList> tableColumns(db::Connection& db, const QString& table) {
  db::Result r = db.query(QStringLiteral("show columns from %1;").arg(db::quoteName(table)));
  if (!r) return std::nullopt;
  QStringList out;
  while (r.next()) out << r.value(0);
  return out;
}

FillOutcome fillWorkingTable(db::Connection& db, const FillRequest& q) {
  FillOutcome out;
  const std::optional<QStringList> tables = secondModeTables(db);
  // The table must appear in the offered list under exactly the given name, since `contains`
  // compares case-sensitively here.
  if (!tables || !tables->contains(q.table)) {
    out.error = QStringLiteral("数据表%1不存在或不能使用。").arg(q.table);
    return out;
  }
  const std::optional<QStringList> source = tableColumns(db, q.table);
  const std::optional<QStringList> working = tableColumns(db, QStringLiteral("temptable"));
  if (!working) {
    out.error = QStringLiteral("临时表格不存在，请重新建立。");
    return out;
  }
  // Column names, unlike the table name, are matched without regard to case.
  if (!source || !containsName(*source, q.tableField) || !containsName(*source, q.tableKey) ||
      !containsName(*working, q.workingField) || !containsName(*working, q.workingKey)) {
    out.error = QStringLiteral("所选字段不存在。");
    return out;
  }
  const QString d = db::quoteName(q.table);
  // The multi-table update writes the source field into each working row whose key equals a source
  // row's key. Working rows with no match keep their value.
  if (!db.execute(QStringLiteral("update %1,`temptable` set `temptable`.%2=%1.%3 where `temptable`.%4=%1.%5;")
                      .arg(d, db::quoteName(q.workingField), db::quoteName(q.tableField), db::quoteName(q.workingKey),
                           db::quoteName(q.tableKey)))) {
    out.error = QStringLiteral("更新临时表格失败：") + db.lastError();
    return out;
  }
  out.ok = true;
  // The count is whatever the server reports as affected by the update.
  out.rows = qint64(db.affectedRows());
  return out;
}

std::optional<ImportList> readWorkingTable(db::Connection& db, QString* error) {
  db::Result r = db.query(QStringLiteral("select * from `temptable` order by `id`;"));
  if (!r) {
    if (error) *error = db.lastError();
    return std::nullopt;
  }
  const std::optional<db::ColumnCaptions> captions = db::readColumnCaptions(db, QStringLiteral("temptable"));
  if (!captions) {
    if (error) *error = db.lastError();
    return std::nullopt;
  }
  ImportList out;
  // Column 0 is `id`. It is dropped from both the headings and the rows, so the list has the same
  // shape that was built.
  for (const QString& name : r.columns().mid(1)) out.headings << captions->caption(name);
  while (r.next()) {
    QStringList row;
    for (int c = 1; c < r.columnCount(); ++c) row << r.value(c);
    out.rows.push_back(row);
  }
  return out;
}

// For example, a table named 成绩表 is exported as 成绩表校对.xlsx.
QString workingExportName(const QString& table) { return table + QStringLiteral("校对.xlsx"); }

bool exportWorkingTable(db::Connection& db, const QString& path, QString* error) {
  const std::optional<ImportList> list = readWorkingTable(db, error);
  if (!list) return false;
  QVector<xlsx::Row> rows;
  rows.reserve(list->rows.size());
  for (const QStringList& r : list->rows) {
    xlsx::Row row;
    // Empty values are written as empty cells rather than as empty texts.
    for (const QString& v : r) row.push_back(v.isEmpty() ? xlsx::Cell{} : xlsx::Cell{v});
    rows.push_back(row);
  }
  return xlsx::writeWorkbook(xlsx::workbookPath(path), QStringLiteral("Sheet1"), list->headings, rows, error);
}

}  // namespace sa::periphery
