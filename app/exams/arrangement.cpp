/*
 * Works only on the arrangement list held in memory: it numbers admission codes and gives out
 * rooms and seats, reporting refusals through the prompt. numberExamCodes builds each code from a
 * prefix and a counter formatted by examCodeCounter, and raises the prefix through raisedPrefix
 * where the category changes. assignRoom counts how many rows a room already holds and how many
 * rows below the start row have no room. It asks the user how to proceed, then writes the room and
 * desk texts.
 */
#include "app/exams/arrangement.h"

#include <QRegularExpression>

namespace sa::exams {

namespace {

const QString kChooseStart = QStringLiteral("你必须选中开始的那一行！");

bool digitsOnly(const QString& s) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  return digits.match(s).hasMatch();
}

}  // namespace

// 7 gives "007"; from 1000 on the counter is written in full, so 1234 gives "1234".
QString examCodeCounter(int n) { return n < 1000 ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : QString::number(n); }

QString raisedPrefix(const QString& prefix) {
  // The pattern needs at least one digit, so an empty prefix also gives "".
  if (!digitsOnly(prefix)) return {};
  // Added as a number, digit by digit: a long prefix must not overflow.
  QString out = prefix;
  int i = out.size() - 1;
  // Carries from the last digit: "1299" becomes "1300", and "99" becomes "00" with a 1 put in
  // front at the next step, giving "100".
  for (; i >= 0; --i) {
    if (out[i] != QLatin1Char('9')) {
      out[i] = QChar(out[i].unicode() + 1);
      break;
    }
    out[i] = QLatin1Char('0');
  }
  if (i < 0) out.prepend(QLatin1Char('1'));
  // As a number it has no leading zeros.
  while (out.size() > 1 && out.startsWith(QLatin1Char('0'))) out.remove(0, 1);
  return out;
}

bool numberExamCodes(ui::Prompt& prompt, QVector<Candidate>& rows, int start, const QString& prefix) {
  if (start < 0 || start >= rows.size()) {
    prompt.message(kChooseStart);
    return false;
  }
  if (prefix.isEmpty()) {
    prompt.message(QStringLiteral("请输入准考证号开头字符！"), QStringLiteral("提示"));
    return false;
  }
  QString current = prefix;
  int counter = 0;
  for (int i = start; i < rows.size(); ++i) {
    // Only neighbouring rows are compared, so a category that appears again after another one
    // raises the prefix again.
    if (i > start && rows[i].category != rows[i - 1].category) {
      const QString raised = raisedPrefix(current);
      // A prefix that cannot be raised keeps its counter running, so later codes do not repeat
      // earlier ones.
      if (!raised.isEmpty()) {
        current = raised;
        counter = 0;
      }
    }
    // Pre-increment, so the first row of each prefix gets "001".
    rows[i].examCode = current + examCodeCounter(++counter);
  }
  return true;
}

bool assignRoom(ui::Prompt& prompt, QVector<Candidate>& rows, int start, const QString& room, int places) {
  if (start < 0 || start >= rows.size()) {
    prompt.message(kChooseStart);
    return false;
  }
  if (room.isEmpty()) {
    prompt.message(QStringLiteral("请选择试场！"), QStringLiteral("提示"));
    return false;
  }
  if (places <= 0) return false;
  int taken = 0, highestSeat = 0;
  for (const Candidate& c : rows)
    if (c.room == room) {
      ++taken;
      // A desk text that is not a number counts as seat 0.
      highestSeat = std::max(highestSeat, c.desk.toInt());
    }
  int freeBelow = 0;
  // The count includes the start row itself.
  for (int i = start; i < rows.size(); ++i) freeBelow += rows[i].room.isEmpty();

  if (taken > 0) {
    // 30 places with 25 taken leaves 5; an overfull room leaves 0, not a negative count.
    const int left = std::max(0, places - taken);
    const QString note = freeBelow == 0 ? QStringLiteral("  下面空位数：已经没有空位")
                                        : QStringLiteral("  下面空位数：大于或等于") + QString::number(freeBelow);
    const ui::Choice choice = prompt.askYesNoCancel(
        room + QStringLiteral("已经被安排，请看数据选择\r\n已被安排数：") + QString::number(taken) +
            QStringLiteral("  还可安排数：") + QString::number(left) + note +
            QStringLiteral("\r\n选<是>覆盖重新安排,选<否>安排余数，选<取消>取消本安排。"),
        QStringLiteral("请看后选择"), ui::Icon::Question);
    if (choice == ui::Choice::Cancel) return false;
    if (choice == ui::Choice::No) {
      if (left == 0) {
        prompt.message(QStringLiteral("发现试场%1已被安排%2名考生,没有空位了。").arg(room, QString::number(taken)));
        return false;
      }
      if (freeBelow == 0) {
        prompt.message(QStringLiteral("没有空位，不能安排余数。"));
        return false;
      }
      // The places left go to the next rows without a room, seats counting on.
      int seat = highestSeat;
      for (int i = start, given = 0; i < rows.size() && given < left; ++i)
        if (rows[i].room.isEmpty()) {
          rows[i].room = room;
          rows[i].desk = QString::number(++seat);
          ++given;
        }
      return true;
    }
    // Yes: the room is arranged again from the start row.
    for (Candidate& c : rows)
      if (c.room == room) c.room.clear(), c.desk.clear();
    freeBelow = 0;
    for (int i = start; i < rows.size(); ++i) freeBelow += rows[i].room.isEmpty();
  }

  bool overwrite = true;
  // Asks only when the free rows are too few and some rows below are already taken. With 10 free
  // rows out of 40 and 30 places it asks; with 10 rows left, all of them free, it does not.
  if (freeBelow < places && freeBelow < rows.size() - start)
    overwrite = prompt.askYesNo(QStringLiteral("下面空位数(%1)不够安排，是否覆盖？").arg(freeBelow), QStringLiteral("询问"),
                                ui::Icon::Question);
  int seat = 0;
  for (int i = start; i < rows.size() && seat < places; ++i) {
    // On No, rows that already have a room are skipped; on Yes, they are overwritten in turn.
    if (!overwrite && !rows[i].room.isEmpty()) continue;
    rows[i].room = room;
    rows[i].desk = QString::number(++seat);
  }
  // True as soon as at least one seat was given.
  return seat > 0;
}

}  // namespace sa::exams
