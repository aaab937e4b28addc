// The arrangement list: admission numbers, rooms and seats, and saving it
// into a score sheet whole or not at all.
#include "app/exams/arrangement_save.h"
#include "app/exams/candidate_edit.h"
#include "app/exams/candidate_list.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/server_control.h"

namespace sa::exams {
namespace {

using ui::Choice;

// Builds one candidate per given category. Candidate n is named 考生n, has last place n and personal
// code 100+n, and its ID card is 3307 plus n padded to 14 digits, so n=1 gives 330700000000000001.
QVector<Candidate> listOf(const QStringList& categories) {
  QVector<Candidate> rows;
  int n = 0;
  for (const QString& c : categories) {
    Candidate r;
    ++n;
    r.name = QStringLiteral("考生%1").arg(n);
    r.className = QStringLiteral("高中1年级1班");
    r.category = c;
    r.lastPlace = QString::number(n);
    r.personalCode = QString::number(100 + n);
    r.classId = QStringLiteral("1");
    r.gradeId = QStringLiteral("1");
    r.idCard = QStringLiteral("3307%1").arg(n, 14, 10, QLatin1Char('0'));
    rows << r;
  }
  return rows;
}

// Collects the same string member from every candidate through a pointer to member, in list order.
QStringList field(const QVector<Candidate>& rows, QString Candidate::*f) {
  QStringList out;
  for (const Candidate& c : rows) out << c.*f;
  return out;
}

// The counter has three digits and restarts when the category changes, and the prefix is then
// raised. 0099 is raised as a number to 100, so it loses its leading zeros. With start 2, rows 0
// and 1 stay empty. A1 cannot be raised, so its counter runs on to 004 and 005.
TEST(Arrangement, AdmissionNumbersRaiseThePrefixAtEachNewCategory) {
  const QString li = QStringLiteral("理本"), wen = QStringLiteral("文本");
  const struct {
    const char* prefix;
    int start;
    QStringList expected;
  } cases[] = {
      {"1101", 0, {"1101001", "1101002", "1101003", "1102001", "1102002"}},
      {"0099", 0, {"0099001", "0099002", "0099003", "100001", "100002"}},  // raised as a number
      {"1101", 2, {"", "", "1101001", "1102001", "1102002"}},
      {"A1", 0, {"A1001", "A1002", "A1003", "A1004", "A1005"}},  // cannot be raised: counts on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    QVector<Candidate> rows = listOf({li, li, li, wen, wen});
    ui::ScriptedPrompt prompt;
    ASSERT_TRUE(numberExamCodes(prompt, rows, c.start, QString::fromLatin1(c.prefix)));
    EXPECT_EQ(field(rows, &Candidate::examCode), c.expected);
  }
  // Counters are padded to at least three digits and are never cut, so 1000 stays 1000.
  EXPECT_EQ(examCodeCounter(9), QStringLiteral("009"));
  EXPECT_EQ(examCodeCounter(1000), QStringLiteral("1000"));
  // Raising works past 64-bit range: twenty nines become 1 followed by twenty zeros.
  EXPECT_EQ(raisedPrefix(QStringLiteral("99999999999999999999")), QStringLiteral("100000000000000000000"));

  QVector<Candidate> rows = listOf({li});
  ui::ScriptedPrompt prompt;
  // No selected row (-1) and an empty prefix are each refused with their own message, and both
  // calls return false.
  EXPECT_FALSE(numberExamCodes(prompt, rows, -1, QStringLiteral("1101")));
  EXPECT_FALSE(numberExamCodes(prompt, rows, 0, {}));
  EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("你必须选中开始的那一行！"), QStringLiteral("请输入准考证号开头字符！")}));
}

// A room typed with "%N" in its name is named as typed in the refusal.
TEST(Arrangement, AFullRoomIsNamedAsTyped) {
  const QString room = QStringLiteral("%1号%2");
  QVector<Candidate> rows = listOf({QStringLiteral("理本"), QStringLiteral("理本")});
  ui::ScriptedPrompt prompt;
  // A room of 1 seat is filled by row 0. Asking again for row 1 finds no free seat, and the
  // refusal keeps %1 and %2 exactly as typed.
  ASSERT_TRUE(assignRoom(prompt, rows, 0, room, 1));
  prompt.answer(Choice::No);
  EXPECT_FALSE(assignRoom(prompt, rows, 1, room, 1));
  EXPECT_EQ(prompt.last().text, QStringLiteral("发现试场%1号%2已被安排1名考生,没有空位了。"));
}

// A room not yet used fills rows 0 to 2 with seats 1 to 3 without asking anything.
TEST(Arrangement, RoomsAreNeverOverFilled) {
  const QString li = QStringLiteral("理本");
  QVector<Candidate> rows = listOf({li, li, li, li, li, li});
  ui::ScriptedPrompt prompt;
  ASSERT_TRUE(assignRoom(prompt, rows, 0, QStringLiteral("201"), 3));
  EXPECT_EQ(field(rows, &Candidate::room), (QStringList{"201", "201", "201", "", "", ""}));
  EXPECT_EQ(field(rows, &Candidate::desk), (QStringList{"1", "2", "3", "", "", ""}));
  EXPECT_TRUE(prompt.shown().empty());

  // The room again: Cancel changes nothing, No fills the place left.
  prompt.answer(Choice::Cancel);
  // Asking again with 4 seats reports 3 placed, 1 free and at least 3 free rows below. Cancel
  // leaves every row as it was and returns false.
  EXPECT_FALSE(assignRoom(prompt, rows, 3, QStringLiteral("201"), 4));
  EXPECT_EQ(prompt.last().text, QStringLiteral("201已经被安排，请看数据选择\r\n已被安排数：3  还可安排数：1  下面空位数：大于或等于3"
                                               "\r\n选<是>覆盖重新安排,选<否>安排余数，选<取消>取消本安排。"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("请看后选择"));
  prompt.answer(Choice::No);
  // No keeps the three placed rows and seats row 3 as desk 4.
  ASSERT_TRUE(assignRoom(prompt, rows, 3, QStringLiteral("201"), 4));
  EXPECT_EQ(field(rows, &Candidate::desk), (QStringList{"1", "2", "3", "4", "", ""}));
  prompt.clear();
  prompt.answer(Choice::No);
  // Now all 4 seats are used, so No has nothing left to fill; the call reports the room full and
  // returns false.
  EXPECT_FALSE(assignRoom(prompt, rows, 4, QStringLiteral("201"), 4));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("发现试场201已被安排4名考生,没有空位了。")});

  // Yes arranges the room again from the start row.
  prompt.answer(Choice::Yes);
  // Yes clears room 201 everywhere and seats it again from row 2, so rows 0 and 1 lose their room.
  ASSERT_TRUE(assignRoom(prompt, rows, 2, QStringLiteral("201"), 2));
  EXPECT_EQ(field(rows, &Candidate::room), (QStringList{"", "", "201", "201", "", ""}));

  // Too few free rows below: No keeps the other room's rows, Yes overwrites them.
  prompt.clear();
  prompt.answer(false);
  // From row 1 with 4 seats, only rows 1, 4 and 5 are free, because rows 2 and 3 hold 201.
  // Answering false fills just those three rows.
  ASSERT_TRUE(assignRoom(prompt, rows, 1, QStringLiteral("202"), 4));
  EXPECT_EQ(prompt.last().text, QStringLiteral("下面空位数(3)不够安排，是否覆盖？"));
  EXPECT_EQ(field(rows, &Candidate::room), (QStringList{"", "202", "201", "201", "202", "202"}));
  prompt.answer(Choice::Yes).answer(true);
  // For 6 seats from row 0, Yes re-arranges 202 and true overwrites 201's rows, giving six rows in
  // 202 with desks 1 to 6.
  ASSERT_TRUE(assignRoom(prompt, rows, 0, QStringLiteral("202"), 6));
  EXPECT_EQ(field(rows, &Candidate::room), (QStringList{"202", "202", "202", "202", "202", "202"}));
  EXPECT_EQ(field(rows, &Candidate::desk), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

class ArrangementSave : public test::ExamTest {
 protected:
  // The first half is 理本 and the rest 文本, numbered from 2601 and all seated in one room of n
  // seats; the prompt's questions are ignored. With n=4 the codes are 2601001, 2601002, 2602001
  // and 2602002.
  QVector<Candidate> arranged(int n) {
    QStringList categories;
    for (int i = 0; i < n; ++i) categories << (i < n / 2 ? QStringLiteral("理本") : QStringLiteral("文本"));
    QVector<Candidate> rows = listOf(categories);
    ui::ScriptedPrompt quiet;
    numberExamCodes(quiet, rows, 0, QStringLiteral("2601"));
    assignRoom(quiet, rows, 0, QStringLiteral("实验楼201"), n);
    return rows;
  }
  QStringList content(const QString& table) {
    return rows(table, QStringLiteral("ID,name,LastPlace,TypeOfClass,ExamCode,DeskNo,ExamRoom,PersonalCode,ClassID,GradeID,IDcardNo,class"));
  }
};

TEST_F(ArrangementSave, ACombinedSheetAndItsPartsGetTheListAndAreMarkedNotEmpty) {
  // The true argument gives a sheet with parts _a and _b beside the main table, checked below.
  const SheetRow s = make(QStringLiteral("月考"), true);
  const QVector<Candidate> list = arranged(4);
  prompt.answer(true);
  // Saving without replacing asks to insert into <2601期中-style name>, here 2601月考.
  ASSERT_TRUE(saveArrangement(db, prompt, s, list, false)) << prompt.last().text.toStdString();
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确认所有需要安排的都安排好了吗？\r\n且要插入<2601月考>吗？"));
  EXPECT_EQ(content(s.table).size(), 4);
  EXPECT_EQ(content(s.table).first(), QStringLiteral("1382|考生1|1|理本|2601001|1|实验楼201|101|1|1|330700000000000001|高中1年级1班"));
  for (const QString& part : {s.table + QStringLiteral("_a"), s.table + QStringLiteral("_b")})
    EXPECT_EQ(rows(part, QStringLiteral("name,ExamCode")), rows(s.table, QStringLiteral("name,ExamCode")));
  // The main sheet and both parts are all marked as not empty in 登分表记录.
  EXPECT_EQ(rows(QStringLiteral("登分表记录"), QStringLiteral("EmptyOrNot")), (QStringList{"no", "no", "no"}));

  // Read back, the list is what was saved.
  const auto back = readSheetBack(db, prompt, s.table);
  ASSERT_TRUE(back);
  EXPECT_EQ(field(*back, &Candidate::examCode), field(list, &Candidate::examCode));
  EXPECT_EQ(field(*back, &Candidate::personalCode), field(list, &Candidate::personalCode));
}

// Each case passes the checks before its own, so its message appears alone; this fixes the order
// of the checks.
TEST_F(ArrangementSave, ChecksComeInOrderAndScoresInAnySlotBlockTheSave) {
  const SheetRow s = make(QStringLiteral("期中"));
  // Returns a two-row arranged list whose second candidate has the given field set to value, which
  // is empty unless given.
  auto without = [&](QString Candidate::*f, const QString& value = {}) {
    QVector<Candidate> l = arranged(2);
    l[1].*f = value;
    return l;
  };
  const struct {
    const char* what;
    std::optional<SheetRow> target;
    QVector<Candidate> list;
    QString message;
  } cases[] = {
      {"no target", std::nullopt, arranged(2), QStringLiteral("没有选择目标表格")},
      {"empty list", s, {}, QStringLiteral("空白内容不需保存。")},
      {"no admission number", s, without(&Candidate::examCode), QStringLiteral("还有些学生没有准考证号，请安排。")},
      {"no seat", s, without(&Candidate::desk), QStringLiteral("还有些学生没有座位号，请安排。")},
      {"no room", s, without(&Candidate::room), QStringLiteral("还有些学生没有试场，请安排。")},
      {"code 0", s, without(&Candidate::personalCode, QStringLiteral("0")), QStringLiteral("还有些学生没有识别码，不允许保存。")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.clear();
    EXPECT_FALSE(saveArrangement(db, prompt, c.target, c.list, false));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
  // A score kept in slot 15 only still counts.
  candidate(s.table, QStringLiteral("9"), QStringLiteral("旧"), QStringLiteral("高中1年级1班"), QStringLiteral("001"));
  exec(QStringLiteral("update `%1` set Subject15=88").arg(s.table));
  prompt.clear();
  EXPECT_FALSE(saveArrangement(db, prompt, s, arranged(2), true));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你选择的目标表格是登过分数的表格，不能替换。")});
  EXPECT_EQ(rows(s.table, QStringLiteral("name")), QStringList{QStringLiteral("旧")});
}

TEST_F(ArrangementSave, AReplaceThatFailsMidwayLeavesTheOldRows) {
  const SheetRow s = make(QStringLiteral("期中"));
  prompt.answer(true);
  ASSERT_TRUE(saveArrangement(db, prompt, s, arranged(3), false));
  const QStringList old = content(s.table);
  // The server refuses the last of 1,200 new rows (the third insert statement).
  exec(QStringLiteral("create trigger refuse_last before insert on `%1` for each row if NEW.name='考生1200' then "
                      "signal sqlstate '45000' set message_text='refused'; end if").arg(s.table));
  prompt.clear();
  prompt.answer(true);
  // The insert fails on the 1,200th row, so the whole replace returns false and the sheet keeps
  // the three rows saved before.
  EXPECT_FALSE(saveArrangement(db, prompt, s, arranged(1200), true));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存试场安排失败！登分表没有改变。")});
  EXPECT_EQ(content(s.table), old);

  exec(QStringLiteral("drop trigger refuse_last"));

  // The program or the server dies while the new rows go in: all old rows stay.
  exec(QStringLiteral("create trigger slow_last before insert on `%1` for each row if NEW.name='考生1200' then do sleep(5); "
                      "end if").arg(s.table));
  for (const test::Death death : {test::Death::Client, test::Death::Server}) {
    SCOPED_TRACE(death == test::Death::Client ? "client" : "server");
    // Killing the server needs the test server's directory; without it this counts as a failure,
    // not a skip.
    if (death == test::Death::Server && test::testServerDir().isEmpty()) {
      ADD_FAILURE() << "needs the server of scripts/test.sh (SA_TEST_DB_DIR) to kill it";
      continue;
    }
    prompt.clear();
    prompt.answer(true);
    EXPECT_FALSE(test::dieDuring(death, std::chrono::milliseconds(1500), [&](db::Connection& saver) {
      return saveArrangement(saver, prompt, s, arranged(1200), true);
    }));
    // After a death the fixture's connection may be gone, so it is opened again before the rows
    // are read.
    ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
    EXPECT_EQ(content(s.table), old);
  }
  exec(QStringLiteral("drop trigger slow_last"));
  prompt.clear();
  prompt.answer(true);
  // With the trigger dropped the same replace succeeds, asks the replace question and leaves 1,200
  // rows.
  ASSERT_TRUE(saveArrangement(db, prompt, s, arranged(1200), true));
  EXPECT_EQ(prompt.last().text, QStringLiteral("你确认所有需要安排的都安排好了\r\n且要替换<2601期中>吗？"));
  EXPECT_EQ(rows(s.table, QStringLiteral("name")).size(), 1200);
}

class CandidateListing : public test::ExamTest {
 protected:
  // Adds a roll pupil with the given Total, class and personal code; the sex is always 男.
  void pupil(const char* name, const char* total, const char* code, const char* cls = "高中1年级1班") {
    school.addPupil(QStringLiteral("学籍表"), test::PupilRow(QString::fromUtf8(cls), QString::fromUtf8(name), QStringLiteral("男"),
                                                           QString::fromLatin1(code), {{QStringLiteral("Total"), QString::fromLatin1(total)}}));
  }
  static QStringList shown(const QVector<Candidate>& rows) {
    QStringList out;
    for (const Candidate& c : rows) out << QStringLiteral("%1:%2:%3").arg(c.lastPlace, c.name, c.score);
    return out;
  }
};

// Total sorts as a number: 100, 100, 95, then the empty total last. Ties go by name, so 李四 comes
// before 张三, and last places are renumbered 1 to 4. 文科生's class is not 理本, so it is left out.
TEST_F(CandidateListing, FromTheRollByTotalAsANumberThenByName) {
  pupil("王五", "95", "3");
  pupil("张三", "100", "1");
  pupil("李四", "100", "2");
  pupil("赵六", "", "4");
  pupil("文科生", "120", "5", "高中1年级2班");  // another category
  CandidateRequest r{QStringLiteral("1"), QStringLiteral("理本"), QString::fromUtf8(kRollSource), QStringLiteral("Total"), {}};
  const auto rows = listCandidates(db, prompt, r);
  ASSERT_TRUE(rows) << prompt.last().text.toStdString() << " " << db.lastError().toStdString();
  EXPECT_EQ(shown(*rows), (QStringList{"1:李四:100", "2:张三:100", "3:王五:95", "4:赵六:"}));
  EXPECT_EQ(rows->front().classId, QStringLiteral("1"));
  // Ordering by name keeps the scores but renumbers the places.
  r.order = QStringLiteral("name");
  EXPECT_EQ(shown(*listCandidates(db, prompt, r)), (QStringList{"1:李四:100", "2:王五:95", "3:张三:100", "4:赵六:"}));

  const struct {
    CandidateRequest request;
    QString message;
  } refused[] = {
      {{QStringLiteral("1"), QStringLiteral("理本"), QString::fromUtf8(kRollSource), {}, {}}, QStringLiteral("请选择排序依据。")},
      {{QStringLiteral("1"), QStringLiteral("理本"), {}, QStringLiteral("name"), {}}, QStringLiteral("请选择上次表格即源表格。")},
      {{QStringLiteral("1"), QStringLiteral("理本"), QString::fromUtf8(kRollSource), QStringLiteral("name"), {QStringLiteral("理本")}},
       QStringLiteral("理本好像已经安排过了。")},
      {{QStringLiteral("1"), QStringLiteral("理本"), QStringLiteral("2601QiZhong"), QStringLiteral("ID;drop table 学籍表"), {}},
       QStringLiteral("请选择排序依据。")},
  };
  // Refused requests: no order, no source, a category already arranged, and an order that is more
  // than a column name. Each shows only its message.
  for (const auto& c : refused) {
    prompt.clear();
    EXPECT_FALSE(listCandidates(db, prompt, c.request));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
}

// The earlier sheet holds 张三 480, 李四 520 and 转走 600. 转走 is not in the roll, and 新生 is only in the
// roll.
TEST_F(CandidateListing, FromAnEarlierSheetWithBothQuestions) {
  pupil("张三", "0", "1");
  pupil("李四", "0", "2");
  pupil("新生", "0", "7");  // not in the earlier sheet
  const SheetRow earlier = make(QStringLiteral("月考"));
  candidate(earlier.table, QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("高中1年级1班"), QStringLiteral("001"));
  candidate(earlier.table, QStringLiteral("2"), QStringLiteral("李四"), QStringLiteral("高中1年级1班"), QStringLiteral("002"));
  candidate(earlier.table, QStringLiteral("9"), QStringLiteral("转走"), QStringLiteral("高中1年级1班"), QStringLiteral("003"));
  exec(QStringLiteral("update `%1` set GradeID=1,TypeOfClass='理本',Total1=case name when '张三' then 480 when '李四' then 520 else 600 end")
           .arg(earlier.table));
  CandidateRequest r{QStringLiteral("1"), QStringLiteral("理本"), earlier.table, QStringLiteral("Total1"), {}};

  // Yes to both leaves out 转走 and adds 新生 at the end with score 0. Scores read from the sheet show
  // one decimal.
  prompt.answer(true).answer(true);
  const auto rows = listCandidates(db, prompt, r);
  ASSERT_TRUE(rows);
  EXPECT_EQ(shown(*rows), (QStringList{"1:李四:520.0", "2:张三:480.0", "3:新生:0"}));
  EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("是否不安排学籍表里不存在的学生？\r\n选择<是>则为不安排，<否>表示全部安排。"));
  EXPECT_EQ(prompt.shown()[1].text, QStringLiteral("学籍表还有1位学生没有安排，是否继续安排?"));
  EXPECT_EQ(prompt.shown()[1].title, QStringLiteral("请慎重对待："));

  prompt.clear();
  // No to both keeps 转走 first on 600.0 and leaves 新生 out.
  prompt.answer(false).answer(false);
  EXPECT_EQ(shown(*listCandidates(db, prompt, r)), (QStringList{"1:转走:600.0", "2:李四:520.0", "3:张三:480.0"}));
}

TEST_F(CandidateListing, CorrectingACandidateInTheListAndInTheSheet) {
  pupil("张三", "0", "31", "高中1年级2班");
  QVector<Candidate> list = listOf({QStringLiteral("理本"), QStringLiteral("理本"), QStringLiteral("理本")});
  for (int i = 0; i < list.size(); ++i) list[i].sourceId = QString::number(11 + i);
  list[0].name = QStringLiteral("张三");
  list[0].personalCode = QStringLiteral("0");
  list[1].personalCode.clear();

  // An edit with no field set, and one that asks to move after an ID not in the list, are both
  // refused.
  EXPECT_FALSE(editListCandidate(db, prompt, list, 0, {}));
  CandidateEdit move;
  move.afterId = QStringLiteral("99");
  EXPECT_FALSE(editListCandidate(db, prompt, list, 0, move));
  EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("请至少选择或填写一项。"), QStringLiteral("表格不存在这个ID，请重新输入！")}));

  CandidateEdit e;
  e.className = QStringLiteral("高中1年级2班");
  e.room = QStringLiteral("实验楼201");
  e.afterId = QStringLiteral("13");
  // Row 0 moves after ID 13, so the order becomes 12, 13, 11. Class 2 brings ClassID 2 and GradeID
  // 1, and the personal code 31 is found by name and class.
  ASSERT_TRUE(editListCandidate(db, prompt, list, 0, e));
  EXPECT_EQ(field(list, &Candidate::sourceId), (QStringList{"12", "13", "11"}));  // moved after ID 13
  EXPECT_EQ(list[2].classId + QLatin1Char('/') + list[2].gradeId + QLatin1Char('/') + list[2].room, QStringLiteral("2/1/实验楼201"));
  EXPECT_EQ(list[2].personalCode, QStringLiteral("31"));  // looked up by name and class
  CandidateEdit seat;
  seat.desk = QStringLiteral("7");
  // Row 0 is now 考生2, whom no roll pupil matches, so after the edit its personal code is set to
  // 999999.
  ASSERT_TRUE(editListCandidate(db, prompt, list, 0, seat));
  EXPECT_EQ(list[0].personalCode, QStringLiteral("999999"));  // no such pupil

  // In a sheet: written at once, the class with its numbers.
  const SheetRow s = make(QStringLiteral("期中"));
  candidate(s.table, QStringLiteral("1"), QStringLiteral("张山"), QStringLiteral("高中1年级1班"), QStringLiteral("001"));
  CandidateEdit fix;
  fix.className = QStringLiteral("高中1年级2班");
  fix.position = QStringLiteral("张三");  // the name in this mode
  prompt.clear();
  // In a sheet the edit is written at once by row ID; the class change also sets ClassID and
  // GradeID. An unknown ID reports 修改失败.
  ASSERT_TRUE(editSheetCandidate(db, prompt, s.table, QStringLiteral("1382"), fix));
  EXPECT_EQ(rows(s.table, QStringLiteral("name,class,ClassID,GradeID")), QStringList{QStringLiteral("张三|高中1年级2班|2|1")});
  EXPECT_FALSE(editSheetCandidate(db, prompt, s.table, QStringLiteral("9999"), fix));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("修改失败。")});

  prompt.clear();
  prompt.answer(true);
  // Deleting asks for confirmation with the pupil's name, then removes the row.
  ASSERT_TRUE(deleteSheetCandidate(db, prompt, s.table, QStringLiteral("1382"), QStringLiteral("张三")));
  EXPECT_EQ(prompt.last().text, QStringLiteral(" 您确定要删除考生：张三吗？"));
  EXPECT_TRUE(rows(s.table, QStringLiteral("name")).isEmpty());
}

}  // namespace
}  // namespace sa::exams
