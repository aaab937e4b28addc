/*
 * Drives remote score entry for one user: choosing a sheet the user may enter, a grade or a class
 * as scope, and a subject, while keeping a local ScoreCache of that scope in step with the server
 * table. A typed score goes into the cache first, is queued in pending_, and is sent in batches
 * through sendScores. afterSend folds each SendReport into failed_ and into a failure flag for
 * each cache and subject, kept in the users ini file so a later session can warn about it. The
 * calls must come in order: chooseSheet, chooseGrade or chooseClass, chooseSubject, start, then
 * enterScore repeatedly and finish. The list shown goes through order_, a permutation of cache
 * records that sorting rearranges, so list rows and record indices differ.
 */
#include "app/exams/score_entry_service.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <numeric>

#include "app/core/levels.h"
#include "app/core/operation_log.h"
#include "app/exams/entry_rules.h"
#include "app/exams/score_cache_layout.h"
#include "common/chinese_numerals.h"
#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/xlsx_writer.h"

namespace sa::exams {

namespace {

const QString kNetworkError = QStringLiteral("网络错误");
const QString kFlagKey = QStringLiteral("失败过多");
// Where the last chosen sheet and subject are remembered between sessions.
const QString kLastSection = QStringLiteral("远程登分");
const QString kLastKey = QStringLiteral("上次登分");

// Looks the field up by name in the layout, so records keep layout order whatever order the
// server's columns came in; a record too short for the index gives an empty string.
QString field(const QStringList& record, const char* name) {
  return record.value(scoreCacheLayout().index(QString::fromLatin1(name)));
}

// The score as the monitor list shows it: a 0 from the server as an empty
// cell, a 0 typed here as 0.
QString listedScore(const QString& raw, bool typedHere) {
  // A server 0 and an empty cell look alike in the list, but a 0 typed here stays visible so the
  // user can see it was entered.
  const QString s = shownScore(raw);
  return s == QLatin1String("0") && !typedHere ? QString() : s;
}

// A score of the cache as the server takes it: "" stands for 0.
QString storedScore(const QString& raw) {
  // When scoreText yields no value, for example on empty text, the move in moveScores sends "0"
  // instead.
  const auto s = scoreText(raw);
  return s ? *s : QStringLiteral("0");
}

}  // namespace

std::optional<QVector<SheetRow>> entrySheets(db::Connection& db, const core::LoggedInUser& user) {
  // Users who pass the higher level check, or the lower one while in one of the two named offices,
  // see every open sheet; everyone else sees only sheets of the grades in their login grade list.
  const bool all = core::levelAtLeast(user.levelText, 1111) ||
                   (core::levelAtLeast(user.levelText, 1110) &&
                    (user.office == QStringLiteral("教务处") || user.office == QStringLiteral("教导处")));
  // Only sheets marked Operating='yes' and with Two other than '2' are listed, newest first by ID.
  if (all) return readSheetsWhere(db, QStringLiteral(" where Operating='yes' and Two<>'2' order by ID desc "));
  // The user's own grades; the list was built and escaped at login.
  if (user.gradeList.trimmed().isEmpty()) return QVector<SheetRow>{};
  return readSheetsWhere(
      db, QStringLiteral(" where Operating='yes' and GradeID in (%1) and Two<>'2' order by ID desc ").arg(user.gradeList));
}

ScoreEntry::ScoreEntry(core::AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

void ScoreEntry::status(const QString& text) {
  if (onStatus) onStatus(text);
}

bool ScoreEntry::serverReachable() const { return state_.db.reachable(); }

QString ScoreEntry::failureFlagSection() const {
  // The section name joins the cache path and the subject name, so each local file and subject has
  // its own flag; it is empty until a subject is chosen and the cache is open, and then the flag
  // reads false and writes are skipped.
  return subject() && cache_.isOpen() ? cache_.path() + subject()->name : QString();
}

bool ScoreEntry::failureFlag() const {
  const QString section = failureFlagSection();
  // Only the exact stored value "真" counts as set; a missing key or any other text reads as false.
  return !section.isEmpty() && IniFile(state_.usersDatPath()).read(section, kFlagKey) == QStringLiteral("真");
}

void ScoreEntry::setFailureFlag(bool on) {
  const QString section = failureFlagSection();
  if (section.isEmpty()) return;
  IniFile(state_.usersDatPath()).write(section, kFlagKey, on ? QStringLiteral("真") : QStringLiteral("假"));
}

bool ScoreEntry::open() {
  const auto sheets = entrySheets(state_.db, state_.user);
  if (!sheets) {
    prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
    return false;
  }
  sheets_ = *sheets;
  const IniFile users(state_.usersDatPath());
  const QString last = users.read(kLastSection, kLastKey);
  // The last section saved by chooseSubject names the previous session's cache and subject, so its
  // flag tells whether that session left scores unsent.
  lastSessionUnsent_ = !last.isEmpty() && users.read(last, kFlagKey) == QStringLiteral("真");
  if (lastSessionUnsent_)
    prompt_.message(QStringLiteral("  你上次成绩没有发送成功，请点<发送成绩>发送"));
  return true;
}

bool ScoreEntry::chooseSheet(int index) {
  // Every selection is cleared before the index is checked, so a bad index or a failed query
  // leaves no sheet, scope or subject half chosen.
  cache_.close();
  order_.clear();
  current_ = -1;
  pending_.clear();
  failed_.clear();
  sheetIndex_ = -1;
  subjects_.clear();
  subjectIndex_ = -1;
  grade_.clear();
  class_.clear();
  grades_.clear();
  classes_.clear();
  canStart_ = false;
  notice_.clear();
  if (index < 0 || index >= sheets_.size()) return false;
  sheetIndex_ = index;
  // Read afresh: an administrator may have closed entry since the list was read.
  db::Connection& db = state_.db;
  const QString table = sheets_[index].table;
  db::Result level = db.query(QStringLiteral("select WritingLevel from 登分表记录 where TableEnglishName=%1;").arg(db.quoted(table)));
  if (!level) {
    prompt_.message(QStringLiteral("读取登分表权限失败"), kNetworkError);
    return false;
  }
  // The permission message is shown even when entry is allowed; canStart_ alone decides whether
  // start() and moveScores() go ahead.
  const EntryPermission permission = entryPermission(level.value(0), state_.user.level, state_.user.office);
  if (!permission.message.isEmpty()) prompt_.message(permission.message);
  canStart_ = permission.allowed;
  db::Result g = db.query(QStringLiteral("select distinct GradeID from %1 ;").arg(db::quoteName(table)));
  // The class query runs only when the grade query succeeded, so a single failure message covers
  // both.
  db::Result c = g ? db.query(QStringLiteral("select distinct class from %1 order by ClassID;").arg(db::quoteName(table))) : db::Result();
  if (!g || !c) {
    prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
    return false;
  }
  while (g.next()) grades_ << g.value(0);
  while (c.next()) classes_ << c.value(0);
  notice_ = QStringLiteral("请注意：") + sheets_[index].remark;
  if (sheets_[index].two == QLatin1String("1"))
    notice_ += QStringLiteral(" 答题卷没有分开的科目无论选择哪一个登分表登分，建议选择第一个。");
  // With one grade on the sheet, that grade becomes the scope at once, which also reads its
  // subjects.
  if (grades_.size() == 1) chooseGrade(grades_.front());
  return true;
}

// Grade and class are exclusive scopes: choosing one clears the other, and readScope, cachePath
// and the averages all test class_ first.
bool ScoreEntry::chooseGrade(const QString& gradeId) {
  if (gradeId.isEmpty()) return false;
  grade_ = gradeId;
  class_.clear();
  // For a grade, the subject names come from the class table row whose classID is '1' in that
  // grade.
  return readSubjects(QStringLiteral("classID='1' and GradeID=%1").arg(state_.db.quoted(grade_)));
}

bool ScoreEntry::chooseClass(const QString& className) {
  if (className.isEmpty()) return false;
  class_ = className;
  grade_.clear();
  return readSubjects(QStringLiteral("class=%1").arg(state_.db.quoted(class_)));
}

bool ScoreEntry::readSubjects(const QString& where) {
  // The cache belongs to a scope and subject, so it is closed (and its lock released) whenever the
  // subject list is read again.
  cache_.close();
  order_.clear();
  current_ = -1;
  subjects_.clear();
  subjectIndex_ = -1;
  QStringList slotNames;
  for (int i = 1; i <= 20; ++i) slotNames << QStringLiteral("subject%1").arg(i);
  db::Result r = state_.db.query(QStringLiteral("select %1 from 班级表 where %2;").arg(slotNames.join(QLatin1Char(',')), where));
  if (!r) {
    prompt_.message(QStringLiteral("读取班级表失败"), kNetworkError);
    return false;
  }
  // Only the first matching row is used; a slot with a blank name is skipped but its column keeps
  // its slot number, e.g. a name in the third slot after a blank second one still maps to
  // Subject3.
  if (r.atRow())
    for (int i = 0; i < 20; ++i)
      if (!r.value(i).trimmed().isEmpty()) subjects_.append({r.value(i), QStringLiteral("Subject%1").arg(i + 1)});
  return true;
}

bool ScoreEntry::readScope(QVector<QStringList>& out) {
  db::Connection& db = state_.db;
  const QString where = class_.isEmpty() ? QStringLiteral("GradeID=%1").arg(db.quoted(grade_))
                                         : QStringLiteral("class=%1").arg(db.quoted(class_));
  db::Result r = db.query(QStringLiteral("select * from %1 where %2 order by ID;").arg(db::quoteName(sheet()->table), where));
  if (!r) return false;
  QVector<int> columns;
  // Server columns are mapped to layout positions once by name, so each record comes out in layout
  // order whatever the table's column order.
  for (const records::Field& f : scoreCacheLayout().fields()) columns << r.columnIndex(f.name);
  out.clear();
  out.reserve(r.rowCount());
  while (r.next()) {
    QStringList rec;
    rec.reserve(columns.size());
    for (int c : columns) rec << r.value(c);
    out << rec;
  }
  return true;
}

bool ScoreEntry::chooseSubject(int index) {
  if (!sheet()) {
    prompt_.message(QStringLiteral("请先选择登分表。"));
    return false;
  }
  if (grade_.isEmpty() && class_.isEmpty()) {
    prompt_.message(QStringLiteral("请先选择年级或班级。"));
    return false;
  }
  if (index < 0 || index >= subjects_.size()) return false;
  // loading_ blocks sorting and closing while the cache is being filled; the Done guard clears it
  // on every return path.
  loading_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  cache_.close();
  order_.clear();
  current_ = -1;
  pending_.clear();
  failed_.clear();
  subjectIndex_ = index;
  const QString path = cachePath(state_.appDir, sheet()->display, grade_, class_);
  // Checked before opening, so a failure can be told apart as one to read an existing file or one
  // to create a new file.
  const bool existed = QFileInfo::exists(path);
  switch (cache_.open(path)) {
    case ScoreCache::Open::Opened: break;
    case ScoreCache::Open::InUse:
      prompt_.message(QStringLiteral("本地表%1已经在另一个登分窗口中打开，请先关闭那个窗口。").arg(QFileInfo(path).fileName()));
      return false;
    case ScoreCache::Open::Unreadable:
      prompt_.message(existed ? QStringLiteral("打开本地表失败，请重新试一下") : QStringLiteral("写出本地表失败"));
      return false;
  }
  // Records which cache and subject this session uses, so the next open() can find its failure
  // flag.
  IniFile(state_.usersDatPath()).write(kLastSection, kLastKey, failureFlagSection());
  const QString column = subjects_[index].column;
  QVector<QStringList> server;
  QString error;
  // A new or empty cache with no marks is filled straight from the server with no question asked.
  if (cache_.records().isEmpty() && cache_.unsent().isEmpty()) {
    if (!readScope(server)) {
      prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
      return false;
    }
    if (!cache_.replaceRecords(server, &error)) {
      prompt_.message(QStringLiteral("写出本地表失败") + QStringLiteral("\r\n") + error);
      return false;
    }
    status(QStringLiteral("完成从服务器读取并写入到表格"));
  } else {
    bool serverWins = true;
    // The user is asked only when a send failed earlier or this subject has unsent marks;
    // answering yes clears the flag and drops this subject's marks before the server's scores are
    // read.
    if (failureFlag() || cache_.hasUnsent(column)) {
      serverWins = prompt_.askYesNo(
          QStringLiteral("  你上次向服务器发送成绩失败或没有发送，成绩被保存在本地。\r\n  是否要让服务器的成绩替换本地的成绩？"),
          QStringLiteral("请认真看文字，然后选择"));
      if (serverWins) {
        setFailureFlag(false);
        cache_.dropUnsent(column);
      }
    }
    // Answering no keeps the local records untouched and no server read is made; a failed reload
    // here is reported but the local records are still shown.
    if (serverWins) {
      status(QStringLiteral("正在从本地数据库读取数据，请稍等....."));
      if (!readScope(server)) {
        prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
      } else if (!cache_.replaceRecords(server, &error)) {
        prompt_.message(QStringLiteral("写出本地表失败") + QStringLiteral("\r\n") + error);
      } else {
        status(QStringLiteral("完成从服务器读取本科成绩并构建表格。"));
      }
    }
  }
  rebuildOrder();
  // The list starts at its first row, or at none when the cache has no records.
  current_ = order_.isEmpty() ? -1 : 0;
  status(QStringLiteral("成功读取数据并构建表格！"));
  return true;
}

void ScoreEntry::rebuildOrder() {
  order_.resize(cache_.records().size());
  // Resetting to the identity order puts records back in cache order before any sort is reapplied.
  std::iota(order_.begin(), order_.end(), 0);
  if (sortColumn_ >= 0) {
    const int column = sortColumn_;
    sortColumn_ = -1;
    sortAscending_ = !sortAscending_;
    // Status reports are silenced while the last sort column is reapplied, so a refresh shows no
    // sort message.
    const auto report = onStatus;
    onStatus = nullptr;
    sortBy(column);
    onStatus = report;
  }
}

QString ScoreEntry::rawScore(int record) const {
  return subject() ? cache_.value(record, subject()->column) : QString();
}

MonitorRow ScoreEntry::row(int row) const {
  const int r = recordAt(row);
  if (r < 0) return {};
  const QStringList& rec = cache_.records()[r];
  MonitorRow out;
  out.id = field(rec, "ID");
  // The class text is the grade in Chinese numerals followed by the class number in brackets, e.g.
  // GradeID "3" and ClassID "2" give the numeral for 3 followed by "(2)".
  out.klass = chineseNumeral(field(rec, "GradeID")) + QLatin1Char('(') + field(rec, "ClassID") + QLatin1Char(')');
  out.examCode = field(rec, "ExamCode");
  out.seq = field(rec, "LastPlace");
  out.name = field(rec, "name");
  bool typedHere = false;
  // Any unsent mark for this candidate in the current subject counts as typed here, which decides
  // whether a 0 is shown.
  for (const ScoreCache::Unsent& u : cache_.unsent())
    if (u.id == out.id && subject() && u.column == subject()->column) typedHere = true;
  out.score = listedScore(rawScore(r), typedHere);
  return out;
}

void ScoreEntry::setCurrentRow(int row) {
  // -1 is accepted and means no row is current.
  if (row >= -1 && row < rowCount()) current_ = row;
}

void ScoreEntry::sortBy(int column) {
  // Columns 0 to 5 match the list; column 5 sorts by the current subject's score, and nothing
  // sorts while the cache is loading.
  if (loading_ || column < 0 || column > 5 || !subject()) return;
  QElapsedTimer timer;
  timer.start();
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  // The current candidate is remembered by record so the same person stays selected after the rows
  // move.
  const int currentRecord = recordAt(current_);
  const auto& recs = cache_.records();
  auto number = [](const QString& t) { return t.toDouble(); };
  // Keys computed once: a 1,250-row list sorts at once.
  QVector<QPair<double, QByteArray>> keys(recs.size());
  for (int i = 0; i < recs.size(); ++i) {
    const QStringList& rec = recs[i];
    switch (column) {
      case 0: keys[i] = {number(field(rec, "ID")), {}}; break;
      // Grade and class are combined into one number, e.g. grade 3 class 12 gives 3012, so classes
      // group within grades.
      case 1: keys[i] = {number(field(rec, "GradeID")) * 1000 + number(field(rec, "ClassID")), {}}; break;
      case 2: keys[i] = {0, field(rec, "ExamCode").toUtf8()}; break;
      case 3: keys[i] = {number(field(rec, "LastPlace")), {}}; break;
      case 4: keys[i] = {0, gbk::encode(field(rec, "name"))}; break;  // GBK order is pinyin order
      // Here i is a record index, as order_ holds record indices; an empty score converts to 0.
      default: keys[i] = {number(rawScore(i)), {}}; break;
    }
  }
  const bool ascending = sortAscending_;
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    // Equal keys fall back to ascending ID whichever direction is chosen, so equal rows keep a
    // fixed order.
    if (keys[a] == keys[b]) return number(field(recs[a], "ID")) < number(field(recs[b], "ID"));
    return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
  });
  current_ = currentRecord < 0 ? current_ : int(order_.indexOf(currentRecord));
  static const QStringList titles{QStringLiteral("ID"), QStringLiteral("班级"), QStringLiteral("考试编号"),
                                  QStringLiteral("顺序号"), QStringLiteral("姓名")};
  const QString title = column < titles.size() ? titles[column] : subject()->name + QStringLiteral("得分");
  status(QStringLiteral("您进行了%1排序，花费时间：%2毫秒。").arg(title, QString::number(timer.elapsed())));
}

QString ScoreEntry::enteringLabel() const {
  if (!sheet() || !subject()) return {};
  const QString scope = class_.isEmpty() ? chineseNumeral(grade_) + QStringLiteral("年级") : class_;
  return QStringLiteral("---正在登分：") + sheet()->display + scope + subject()->name;
}

bool ScoreEntry::start() {
  if (!sheet()) {
    prompt_.message(QStringLiteral("请选择登分表"));
    return false;
  }
  if (grade_.isEmpty() && class_.isEmpty()) {
    prompt_.message(QStringLiteral("请选择需要登分的年级或班级"));
    return false;
  }
  if (!subject() || !cache_.isOpen()) {
    prompt_.message(QStringLiteral("请选择学科"));
    return false;
  }
  // No message here: chooseSheet already showed why entry is closed.
  if (!canStart_) return false;
  entering_ = true;
  // Entry begins at the first row when none was chosen.
  if (current_ < 0 && rowCount() > 0) current_ = 0;
  const MonitorRow r = row(current_);
  status(QStringLiteral("准备登分的对象-顺序号:%1 姓名：%2 登分科目：%3").arg(r.seq, r.name, subject()->name));
  return true;
}

void ScoreEntry::afterSend(const SendReport& report) {
  QSet<QString> sent;
  // Items are matched by candidate ID and column joined with '|', so one candidate's scores in
  // different subjects stay apart.
  for (const ScoreCache::Unsent& u : report.sentItems) sent.insert(u.id + QLatin1Char('|') + u.column);
  // Walking backwards lets rows be removed without skipping the next one.
  for (int i = failed_.size() - 1; i >= 0; --i)
    if (sent.contains(failed_[i].id + QLatin1Char('|') + failed_[i].column)) failed_.remove(i);
  for (const ScoreCache::Unsent& u : report.failedItems) {
    bool known = false;
    for (ScoreCache::Unsent& f : failed_)
      if (f.id == u.id && f.column == u.column) {
        // A failure already known is replaced by its newer score instead of being added twice.
        f = u;
        known = true;
      }
    if (!known) failed_.append(u);
  }
  // sendScores resets the sheet's marks once a score has gone through, so finish() need not reset
  // them again.
  if (!report.sentItems.isEmpty()) flagsReset_ = true;
  // Only a failure sets the flag here; sendWholeList is where it can be cleared.
  if (!report.failedItems.isEmpty()) setFailureFlag(true);
}

void ScoreEntry::sendPending() {
  if (pending_.isEmpty()) return;
  // sending_ makes enterScore refuse input while a batch is on its way.
  sending_ = true;
  const SendReport report = sendScores(state_.db, sheet()->table, cache_, pending_);
  for (const QString& name : report.sent) status(QStringLiteral("成功向服务器发送%1同学的成绩").arg(name));
  for (const QString& name : report.notSent) status(QStringLiteral("%1同学的成绩发送失败").arg(name));
  // The queue is emptied whatever the outcome; scores that failed remain marked unsent in the
  // cache and listed in failed_.
  pending_.clear();
  afterSend(report);
  sending_ = false;
}

bool ScoreEntry::enterScore(const QString& typed) {
  if (sending_) return false;
  if (!entering_) {
    prompt_.message(QStringLiteral("  请按开始登分按钮。"));
    return false;
  }
  if (typed.trimmed().isEmpty()) {
    prompt_.message(QStringLiteral("  请输入分数。"));
    return false;
  }
  // Only a number the score column can hold is cached and sent.
  const auto score = scoreText(typed);
  if (!score) {
    prompt_.message(QStringLiteral("  “%1”不是有效的分数，请输入-999.9到999.9之间的数字。").arg(typed.trimmed()));
    return false;
  }
  const int record = recordAt(current_);
  if (record < 0) {
    prompt_.message(QStringLiteral("跳行失败,请重新登记%1的分数").arg(*score));
    return false;
  }
  const QString id = cache_.value(record, QStringLiteral("ID"));
  const QString name = cache_.value(record, QStringLiteral("name"));
  const QString column = subject()->column;
  // The score reaches the cache on disk before it is queued, so a failed send or a killed program
  // still leaves it marked unsent.
  if (!cache_.enter(id, column, *score)) {
    status(QStringLiteral("学生%1的成绩不能写入本地数据库，请再试").arg(name));
    prompt_.message(QStringLiteral("记录到本地失败,请重新登记%1的分数").arg(*score));
    return false;
  }
  status(QStringLiteral("学生%1的成绩被成功记录下来").arg(name));
  if (!localOnly_) {
    // Only the latest score for a candidate and subject stays queued, so typing over a score sends
    // it once.
    for (int i = pending_.size() - 1; i >= 0; --i)
      if (pending_[i].id == id && pending_[i].column == column) pending_.remove(i);
    pending_.append({id, column, *score});
  }
  // Once failed_ holds kLocalOnlyAfter scores, sending stops for the rest of the session: the flag
  // is set and typed scores are kept only in the cache.
  if (failed_.size() >= kLocalOnlyAfter) {
    if (!localOnly_) {
      prompt_.message(QStringLiteral("  向服务器发送成绩连续失败\r\n  为了释放内存空间，成绩只保存在本地  但可以继续登分"));
      setFailureFlag(true);
      localOnly_ = true;
      // Nothing is queued any more; what was is in the cache, marked unsent.
      pending_.clear();
    }
  } else if (pending_.size() >= kBatch) {
    sendPending();
  }
  // At the last row the queue is flushed and the current row stays put; otherwise entry moves to
  // the next row.
  if (current_ + 1 >= rowCount()) {
    if (!localOnly_) sendPending();
    prompt_.message(QStringLiteral("这是最后一位学生，下面没有啦。"));
  } else {
    ++current_;
  }
  return true;
}

void ScoreEntry::finish() {
  if (!entering_) return;
  if (!localOnly_) sendPending();
  // Success is reported only with no failures and, in local-only mode, no marks left; otherwise
  // the count is the larger of failed_ and the cache's unsent marks.
  status(failed_.isEmpty() && (!localOnly_ || cache_.unsent().isEmpty())
             ? QStringLiteral("你已经完成成绩的发送")
             : QStringLiteral("发送完毕，错误次数：%1").arg(std::max(failed_.size(), cache_.unsent().size())));
  // When no send in this session reset the sheet's ranking and analysis marks, they are reset
  // here, so a ranking made before this entry is not taken as current.
  if (!flagsReset_ && sheet())
    state_.db.execute(QStringLiteral("update 登分表记录 set Sequenced=0,Analyzed=0 where TableEnglishName=%1;")
                          .arg(state_.db.quoted(sheet()->table)));
  entering_ = false;
}

bool ScoreEntry::canSendAll() const { return cache_.isOpen() && !cache_.unsent().isEmpty() && !sending_; }

void ScoreEntry::sendWholeList() {
  if (!cache_.isOpen() || !subject() || !sheet()) {
    prompt_.message(QStringLiteral("请先选择学科名称打开本地登分表"));
    return;
  }
  if (sending_) return;
  sending_ = true;
  // A copy is taken because sending acknowledges scores and changes the cache's own unsent list.
  const QVector<ScoreCache::Unsent> items = cache_.unsent();
  const SendReport report = sendScores(state_.db, sheet()->table, cache_, items);
  for (const QString& name : report.sent) status(QStringLiteral("正在发送%1的成绩").arg(name));
  for (const QString& name : report.notSent) status(QStringLiteral("发送%1的成绩失败").arg(name));
  if (!report.notSent.isEmpty())
    notice_ = QStringLiteral("有%1学生的成绩发送失败！可能是空分数或者网络的问题（共%2位学生）。")
                  .arg(report.notSent.size())
                  .arg(items.size());
  // The pending list keeps what is still unsent of it.
  QSet<QString> sent;
  for (const ScoreCache::Unsent& u : report.sentItems) sent.insert(u.id + QLatin1Char('|') + u.column);
  // Queued entries that went through in this send are dropped so sendPending does not send them
  // again.
  for (int i = pending_.size() - 1; i >= 0; --i)
    if (sent.contains(pending_[i].id + QLatin1Char('|') + pending_[i].column)) pending_.remove(i);
  afterSend(report);
  // Unlike afterSend, this sets the flag exactly to whether anything failed, so a complete send
  // clears it.
  setFailureFlag(!report.notSent.isEmpty());
  sending_ = false;
}

bool ScoreEntry::find(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    prompt_.message(QStringLiteral(" 请输入学生姓名或者考试编号"));
    return false;
  }
  for (int step = 1; step <= rowCount(); ++step) {
    // The search starts at the row after the current one and wraps, e.g. with 5 rows and row 3
    // current it checks 4, 0, 1, 2, then 3; with none current it starts at row 0.
    const int r = (std::max(current_, -1) + step) % rowCount();
    const MonitorRow m = row(r);
    if (m.name == t || m.examCode == t) {
      current_ = r;
      return true;
    }
  }
  prompt_.message(QStringLiteral("  找不到你所找的同学"));
  return false;
}

void ScoreEntry::markMoveStart(int row) {
  if (row < 0 || row >= rowCount()) return;
  // Start and end are list rows, so a move follows the order currently shown, not cache order.
  moveStart_ = row;
  prompt_.message(QStringLiteral("您选择了%1作为批量移动的开始").arg(this->row(row).name));
}

void ScoreEntry::markMoveEnd(int row) {
  if (row < 0 || row >= rowCount()) return;
  moveEnd_ = row;
  prompt_.message(QStringLiteral("您选择了%1作为批量移动的结尾").arg(this->row(row).name));
}

bool ScoreEntry::moveScores(const QString& direction, const QString& rowsText) {
  if (!cache_.isOpen() || !subject()) {
    prompt_.message(QStringLiteral("请先选择学科名称打开本地登分表"));
    return false;
  }
  if (!canStart_) {
    prompt_.message(QStringLiteral("管理员已经关闭了分数输入。"));
    return false;
  }
  if (moveStart_ < 0 || moveEnd_ < 0) {
    prompt_.message(QStringLiteral("请先设置批量移动的开始和结尾。"));
    return false;
  }
  if (moveStart_ > moveEnd_) {
    prompt_.message(QStringLiteral("开始和结尾倒置了。"));
    return false;
  }
  // The span, end minus start, must be from 4 to 59.
  if (moveEnd_ - moveStart_ < 4) {
    prompt_.message(QStringLiteral("批量移动总数至少需要4个。"));
    return false;
  }
  if (moveEnd_ - moveStart_ >= 60) {
    prompt_.message(QStringLiteral("批量移动总数不能超过60个。"));
    return false;
  }
  const bool down = direction == QStringLiteral("下移");
  if (!down && direction != QStringLiteral("上移")) {
    prompt_.message(QStringLiteral("请选择移动方向。"));
    return false;
  }
  if (rowsText.trimmed().isEmpty()) {
    prompt_.message(QStringLiteral("请填写移动行数。"));
    return false;
  }
  bool ok = false;
  const int k = rowsText.trimmed().toInt(&ok);
  if (!ok || k < 1 || k > 10) {
    prompt_.message(QStringLiteral("移动行数只能是1到10之间的数字。"));
    return false;
  }
  // The shifted block must stay inside the list: start minus k must be at least 0 going up, and
  // end plus k must be below rowCount going down.
  if (!down && moveStart_ - k < 0) {
    prompt_.message(QStringLiteral("要移到表格外顶部去，那怎么行呢？！"));
    return false;
  }
  if (down && moveEnd_ + k >= rowCount()) {
    prompt_.message(QStringLiteral("要移到表格外底部去，那怎么行呢？！"));
    return false;
  }
  if (!prompt_.askYesNo(QStringLiteral("请确定在移动过程中网络和计算机电源正常。\r\n你确定要批量移动成绩吗？"), QStringLiteral("询问")))
    return false;
  // The new score of every row touched, from a snapshot of the marked rows.
  const int shift = down ? k : -k;
  QMap<int, QString> changes;
  // Every marked row is first set to 0, then each row's old score is written k rows away,
  // overwriting those zeros where the ranges overlap; e.g. rows 10 to 14 moved down 2 leave 10 and
  // 11 at 0 and put the old 10 to 14 into 12 to 16.
  for (int p = moveStart_; p <= moveEnd_; ++p) changes[p] = QStringLiteral("0");
  // All old scores are read before any enter call, so a shifted score is never read after it was
  // overwritten; an empty score is sent as 0.
  for (int p = moveStart_; p <= moveEnd_; ++p) changes[p + shift] = storedScore(rawScore(recordAt(p)));
  const QString column = subject()->column;
  QVector<ScoreCache::Unsent> items;
  // QMap walks the changes in ascending row order, which sets the item numbers used in the failure
  // message.
  for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
    const QString id = cache_.value(recordAt(it.key()), QStringLiteral("ID"));
    // Entries written before a failed one stay marked unsent; the reload lays those marks over the
    // server's records again.
    if (!cache_.enter(id, column, it.value())) {
      prompt_.message(QStringLiteral("本地表更新失败，正在从服务器读取成绩！"));
      QVector<QStringList> server;
      if (readScope(server)) cache_.replaceRecords(server);
      rebuildOrder();
      return false;
    }
    items.append({id, column, it.value()});
  }
  const SendReport report = sendScores(state_.db, sheet()->table, cache_, items);
  afterSend(report);
  // The marked range is cleared whatever the outcome, so the next move needs new start and end
  // rows.
  moveStart_ = moveEnd_ = -1;
  if (!report.failedItems.isEmpty()) {
    QSet<QString> failed;
    // Failures are matched by candidate ID only, and each is reported by its 1-based position in
    // items.
    for (const ScoreCache::Unsent& u : report.failedItems) failed.insert(u.id);
    QStringList lines;
    for (int n = 0; n < items.size(); ++n)
      if (failed.contains(items[n].id)) lines << QStringLiteral("第%1项成绩移动失败！").arg(n + 1);
    prompt_.message(lines.join(QStringLiteral("\r\n")));
    return false;
  }
  prompt_.message(QStringLiteral("根据你的要求，成功移动成绩！"));
  return true;
}

Candidate ScoreEntry::candidate(int row) const {
  const int r = recordAt(row);
  Candidate c;
  // An empty Candidate comes back for a row outside the list.
  if (r < 0) return c;
  const QStringList& rec = cache_.records()[r];
  c.sourceId = field(rec, "ID");
  c.name = field(rec, "name");
  c.className = field(rec, "class");
  c.score = rawScore(r);
  c.lastPlace = field(rec, "LastPlace");
  c.category = field(rec, "TypeOfClass");
  c.examCode = field(rec, "ExamCode");
  c.desk = field(rec, "DeskNo");
  c.room = field(rec, "ExamRoom");
  c.classId = field(rec, "ClassID");
  c.gradeId = field(rec, "GradeID");
  c.personalCode = field(rec, "PersonalCode");
  return c;
}

bool ScoreEntry::refreshCandidate(const QString& id) {
  if (!sheet() || !cache_.isOpen()) return false;
  db::Connection& db = state_.db;
  db::Result r = db.query(QStringLiteral("select * from %1 where ID=%2;").arg(db::quoteName(sheet()->table), db.quoted(id)));
  if (!r) {
    prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
    return false;
  }
  if (!r.atRow()) return false;  // deleted in the dialog: it stays until the next refresh
  QStringList rec;
  // Fields are read by name in layout order; replaceIdentity then keeps this machine's scores for
  // the candidate.
  for (const records::Field& f : scoreCacheLayout().fields()) rec << r.value(f.name);
  QString error;
  if (!cache_.replaceIdentity(rec, &error)) {
    prompt_.message(QStringLiteral("写出本地表失败") + QStringLiteral("\r\n") + error);
    return false;
  }
  return true;
}

bool ScoreEntry::insertMissing(const QString& name, const QString& gradeId, const QString& className) {
  const QString n = name.trimmed();
  if (n.isEmpty()) {
    prompt_.message(QStringLiteral("请输入漏编学生姓名"));
    return false;
  }
  if (gradeId.isEmpty() || className.isEmpty()) {
    prompt_.message(QStringLiteral("请选择年级和班级"));
    return false;
  }
  if (!sheet()) {
    prompt_.message(QStringLiteral("请选择登分表名称"));
    return false;
  }
  if (!cache_.isOpen()) {
    prompt_.message(QStringLiteral("请先选择学科名称打开本地登分表"));
    return false;
  }
  if (!prompt_.askYesNo(QStringLiteral("你确定把漏掉的学生%1（班级：%2，年级：%3）插入到登分表《%4》吗？")
                            .arg(n, className, gradeId, sheet()->display),
                        QStringLiteral("询问")))
    return false;
  db::Connection& db = state_.db;
  const QString table = db::quoteName(sheet()->table);
  // The class number as the sheet's candidates of that class carry it.
  db::Result id = db.query(QStringLiteral("select ClassID from %1 where class=%2 and GradeID=%3 limit 1;")
                               .arg(table, db.quoted(className), db.quoted(gradeId)));
  // The class number is taken from an existing candidate of the same class and grade, or "0" when
  // the sheet has none.
  const QString classId = id && id.atRow() ? id.value(0) : QStringLiteral("0");
  if (!id || !db.execute(QStringLiteral("insert into %1 (name,ClassID,GradeID,ExamCode) values(%2,%3,%4,'无编号');")
                             .arg(table, db.quoted(n), db.quoted(classId), db.quoted(gradeId)))) {
    prompt_.message(QStringLiteral("插入失败，请想其他办法。"));
    return false;
  }
  // The new row's ID is taken before any other statement runs on the connection.
  const QString rowId = QString::number(db.lastInsertId());
  // The join fills in the class name and class type from the class table; if it fails or does not
  // update exactly one row, the user is warned but the insert stands.
  if (!db.execute(QStringLiteral("update %1 t join 班级表 c on c.ClassID=t.ClassID and c.GradeID=t.GradeID and c.Class=%2 "
                                 "set t.class=c.Class,t.TypeOfClass=c.TypeOfClass where t.ID=%3;")
                      .arg(table, db.quoted(className), rowId)) ||
      db.affectedRows() != 1)
    prompt_.message(QStringLiteral("校对班级失败，不影响登分。"));
  core::writeOperationLog(state_, QStringLiteral("在登分表《%1》中插入漏编学生%2。").arg(sheet()->display, n));
  db::Result back = db.query(QStringLiteral("select * from %1 where ID=%2;").arg(table, rowId));
  // From here on the insert is done on the server, so a later failure still returns true.
  if (!back || !back.atRow()) {
    prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
    return true;
  }
  // The new candidate enters the cache only when it falls within the grade or class now open.
  const bool inScope = class_.isEmpty() ? back.value(QStringLiteral("GradeID")) == grade_
                                        : back.value(QStringLiteral("class")) == class_;
  if (!inScope) return true;
  QStringList rec;
  for (const records::Field& f : scoreCacheLayout().fields()) rec << back.value(f.name);
  QString error;
  if (!cache_.appendRecord(rec, &error)) {
    prompt_.message(QStringLiteral("写出本地表失败") + QStringLiteral("\r\n") + error);
    return true;
  }
  rebuildOrder();
  // The inserted candidate becomes the current row wherever the sort order puts it.
  current_ = int(order_.indexOf(cache_.recordOf(rowId)));
  return true;
}

void ScoreEntry::showAverages(bool wholeSheet) {
  if (!sheet() || !subject()) {
    prompt_.message(QStringLiteral("请选择学科"));
    return;
  }
  db::Connection& db = state_.db;
  const QString table = db::quoteName(sheet()->table);
  const QString column = subject()->column;
  QStringList classes;
  // The whole sheet uses every class of the sheet, a class scope uses only that class, and a grade
  // scope uses the classes of the cached records in their first-seen order.
  if (wholeSheet)
    classes = classes_;
  else if (!class_.isEmpty())
    classes << class_;
  else
    for (const QStringList& rec : cache_.records())
      if (!classes.contains(field(rec, "class"))) classes << field(rec, "class");
  auto average = [&](const QString& where) -> std::optional<QString> {
    // Only scores above 0 are averaged, so empty and zero cells do not pull the average down.
    db::Result r = db.query(QStringLiteral("select avg(%1) as avg from %2 where %1>0%3;").arg(column, table, where));
    if (!r) return std::nullopt;
    // A class without positive scores gives SQL NULL and is shown as "无"; otherwise the average
    // has two decimals.
    return r.isNull(0) ? QStringLiteral("无") : QString::number(r.value(0).toDouble(), 'f', 2);
  };
  QString text;
  for (const QString& c : classes) {
    const auto a = average(QStringLiteral(" and class=%1").arg(db.quoted(c)));
    if (!a) {
      prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
      return;
    }
    text += c + QStringLiteral("：") + *a + QStringLiteral("\r\n");
  }
  // The overall line covers the whole sheet, the open grade or the open class, to match the class
  // lines above it.
  const auto all = average(wholeSheet           ? QString()
                           : class_.isEmpty()   ? QStringLiteral(" and GradeID=%1").arg(db.quoted(grade_))
                                                : QStringLiteral(" and class=%1").arg(db.quoted(class_)));
  if (!all) {
    prompt_.message(QStringLiteral("读取远程登分表失败"), kNetworkError);
    return;
  }
  text += QStringLiteral("总平：") + *all + QStringLiteral("\r\n\r\n该结果仅供参考");
  prompt_.message(text, subject()->name + QStringLiteral("平均分"));
}

bool ScoreEntry::exportWorkbook() {
  if (!sheet()) {
    prompt_.message(QStringLiteral("  请选择登分表。"));
    return false;
  }
  const QString chosen = prompt_.saveFile(QStringLiteral("输出EXCEL数据表"), QStringLiteral("EXCEL工作簿文件(*.xls,*.xlsx)|*.xls;*.xlsx"),
                                          QStringLiteral("xlsx"),
                                          state_.localPath(sheet()->display + QStringLiteral("成绩表.xlsx")));
  if (chosen.isEmpty()) return false;
  const QString path = xlsx::workbookPath(chosen);
  db::Connection& db = state_.db;
  QStringList slots15;
  // The workbook covers only the first 15 subject slots.
  for (int i = 1; i <= 15; ++i) slots15 << QStringLiteral("Subject%1").arg(i);
  db::Result names = db.query(
      QStringLiteral("select %1 from  班级表 where  %2;")
          .arg(slots15.join(QLatin1Char(',')),
               class_.isEmpty() ? QStringLiteral("GradeID=%1").arg(db.quoted(grade_.isEmpty() ? sheet()->gradeId : grade_))
                                : QStringLiteral("Class=%1").arg(db.quoted(class_))));
  if (!names) {
    prompt_.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"));
    return false;
  }
  QStringList headings{QStringLiteral("识别码"), QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("考号")};
  QVector<int> used;  // subject slots with a name, so headings and scores stay in step
  if (names.atRow())
    for (int i = 0; i < 15; ++i)
      if (!names.value(i).trimmed().isEmpty()) {
        headings << names.value(i);
        used << i;
      }
  // Every row of the sheet is exported, not only the scope that is open.
  db::Result r = db.query(QStringLiteral("select PersonalCode,name,class,ExamCode,%1 from  %2;")
                              .arg(slots15.join(QLatin1Char(',')), db::quoteName(sheet()->table)));
  if (!r) {
    prompt_.message(QStringLiteral("读取%1失败！").arg(sheet()->display), QStringLiteral("错误"));
    return false;
  }
  QVector<xlsx::Row> rows;
  while (r.next()) {
    xlsx::Row row;
    for (int c = 0; c < 4; ++c) row << xlsx::Cell(r.value(c));
    for (int i : used) {
      const QString v = r.value(4 + i);
      const double score = v.toDouble();
      // An empty or zero score becomes an empty cell, matching how the monitor list shows a server
      // 0.
      row << (v.isEmpty() || score == 0 ? xlsx::Cell() : xlsx::Cell(score));
    }
    rows << row;
  }
  QString error;
  if (!xlsx::writeWorkbook(path, sheet()->display, headings, rows, &error)) {
    prompt_.message(QStringLiteral("写出%1失败：%2").arg(path, error), QStringLiteral("错误"));
    return false;
  }
  prompt_.message(QStringLiteral("文件保存在：\r\n") + path);
  return true;
}

bool ScoreEntry::canClose() {
  if (loading_) return false;
  // Queued scores must be sent through finish() first, and entry must be ended, before the window
  // can close.
  if (!pending_.isEmpty()) {
    prompt_.message(QStringLiteral("有 %1 位学生没有保存成绩\r\n请先按结束登分发送成绩。").arg(pending_.size()));
    return false;
  }
  if (entering_) {
    prompt_.message(QStringLiteral("请先按结束登分，才能关闭。"));
    return false;
  }
  // Leftover marks or a set failure flag change the question into a warning about leaving with
  // scores unsent.
  const bool unsent = failureFlag() || (cache_.isOpen() && !cache_.unsent().isEmpty());
  const bool close = unsent ? prompt_.askYesNo(QStringLiteral("你没完成向服务器发送登分表成绩，要勉强退出？"), QStringLiteral("提示："))
                            : prompt_.askYesNo(QStringLiteral("是否要退出本窗口？"), QStringLiteral("询问"));
  // Closing the cache releases its lock, so another window can open the same file.
  if (close) cache_.close();
  return close;
}

}  // namespace sa::exams
