#pragma once
// The arrangement list of the page "试场安排": one row per candidate, numbered
// with admission numbers and spread over rooms and seats before it is saved
// into a score sheet. These functions work on the list only.
#include <QString>
#include <QVector>

#include "app/ui/prompt.h"

namespace sa::exams {

// One row of the list (超级列表框_试场安排), by column.
struct Candidate {
  QString sourceId;      // 0 "ID"
  QString name;          // 1 "姓名"        -> name
  QString className;     // 2 "班级"        -> class
  QString score;         // 3 "成绩"        (the ordering score, shown only)
  QString lastPlace;     // 4 "顺序号"      -> LastPlace
  QString category;      // 5 "分类"        -> TypeOfClass
  QString examCode;      // 6 "准考证号"    -> ExamCode
  QString desk;          // 7 "座位号"      -> DeskNo
  QString room;          // 8 "试场"        -> ExamRoom
  QString otherInfo;     // 9 "备注"        -> OtherInfo
  QString idCard;        // 10 "学号"       -> IDcardNo
  QString classId;       // 11 "班级号"     -> ClassID
  QString gradeId;       // 12 "年级号"     -> GradeID
  QString personalCode;  // 13 "个人识别码" -> PersonalCode
};

// The admission number's counter: "001".."099", "100".."999", "1000"...
QString examCodeCounter(int n);
// A prefix raised by one as a number ("1101" -> "1102", "0099" -> "100");
// "" when the prefix is not made of digits.
QString raisedPrefix(const QString& prefix);

// Numbers the rows from `start` on: prefix and counter, the prefix raised and
// the counter restarted at every change of category. A prefix that is not a
// number cannot be raised: the counter then runs on, so no number repeats.
// Refuses (with the Part's message) without a start row or a prefix.
bool numberExamCodes(ui::Prompt& prompt, QVector<Candidate>& rows, int start, const QString& prefix);

// Gives rows from `start` on the room and the seats 1, 2, 3 ... up to
// `places`, asking as the page does when the room is already in the list
// (Yes: arrange it again from the start row, No: fill the places left, Cancel)
// and when the rows still without a room below the start are too few (Yes:
// overwrite the rooms of the following rows, No: fill only rows without one).
// A room is never given more candidates than it has places. False when
// nothing changed.
bool assignRoom(ui::Prompt& prompt, QVector<Candidate>& rows, int start, const QString& room, int places);

}  // namespace sa::exams
