/*
 * Reads and writes the exam-room table for the room window. readRooms and freeRooms only query;
 * addRoom checks the form and inserts; changeRoom writes one cell chosen through infoOf;
 * deleteRoom removes a room by ID. Before writing, each text is checked against the column lengths
 * the server reports, via checkStorable. Every failure is reported through the prompt inside these
 * functions, so callers see only nullopt or false. All values, IDs included, are pasted into the
 * statements through db.quoted.
 */
#include "app/exams/room_service.h"

#include "app/db/column_lengths.h"
#include "app/ui/storable_text.h"

namespace sa::exams {

namespace {

const QString kAddFailed = QStringLiteral("操作失败，可能是数据库连接或输入的数据类型错误的问题！");
const QString kChangeFailed = QStringLiteral("操作失败，可能是数据库连接或输入的数据类型等错误的问题！");

// Maps a RoomColumn to its column name, the caption used in the length check, and the words of the
// confirmation message.
struct ColumnInfo {
  const char* column;
  const char* label;   // the caption in the window
  const char* what;    // the words of the confirmation; "" confirms nothing
};

ColumnInfo infoOf(RoomColumn c) {
  switch (c) {
    case RoomColumn::Classroom: return {"Classroom", "试场地址", "试场地址"};
    // The seat count's empty `what` makes changeRoom skip the confirmation message.
    case RoomColumn::Seats: return {"Seat", "座位数量", ""};
    case RoomColumn::Code: return {"ClassroomNo", "编码", "教室编码"};
    case RoomColumn::UsedFor: return {"UsedFor", "使用年级", "特殊用途"};
    case RoomColumn::Occupied: return {"UsedOrNot", "是否被占用", "是否被占用"};
  }
  return {"", "", ""};
}

}  // namespace

std::optional<QVector<Room>> readRooms(db::Connection& db) {
  // Fields are taken in Room's member order: id, classroom, seats, code, usedFor, occupied.
  db::Result r = db.query(QStringLiteral("select ID,Classroom,Seat,ClassroomNo,UsedFor,UsedOrNot from 试场表 order by ID;"));
  if (!r) return std::nullopt;
  QVector<Room> out;
  while (r.next()) out.append({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)});
  return out;
}

std::optional<QStringList> freeRooms(db::Connection& db, const QString& grade) {
  // Only rooms marked '否' whose UsedFor equals the grade text exactly are listed.
  db::Result r = db.query(QStringLiteral("select Classroom from 试场表 where UsedOrNot='否' and UsedFor=%1 order by ID;").arg(db.quoted(grade)));
  if (!r) return std::nullopt;
  QStringList out;
  while (r.next()) out << r.value(0);
  return out;
}

std::optional<Room> addRoom(db::Connection& db, ui::Prompt& prompt, const Room& room) {
  // A name of only spaces is refused, but the untrimmed text is what gets stored.
  if (room.classroom.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("请输入试场地址名称！"));
    return std::nullopt;
  }
  if (room.seats.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("请输入试场可用的座位数"));
    return std::nullopt;
  }
  // The lengths are keyed by lower-case column name. The seat count is left out of the length
  // check.
  const QHash<QString, int> lengths = db::textColumnLengths(db, QStringLiteral("试场表"));
  if (!ui::checkStorable(prompt, {{QStringLiteral("试场地址"), room.classroom, lengths.value(QStringLiteral("classroom"))},
                                  {QStringLiteral("编码"), room.code, lengths.value(QStringLiteral("classroomno"))},
                                  {QStringLiteral("使用年级"), room.usedFor, lengths.value(QStringLiteral("usedfor"))},
                                  {QStringLiteral("是否被占用"), room.occupied, lengths.value(QStringLiteral("usedornot"))}}))
    return std::nullopt;
  // An empty occupied field becomes '否', so a new room counts as free for freeRooms.
  const QString occupied = room.occupied.isEmpty() ? QStringLiteral("否") : room.occupied;
  // The seat count is pasted quoted like every value: the strict session
  // refuses one that is no whole number instead of storing 0.
  if (!db.execute(QStringLiteral("insert into  试场表 (Classroom,Seat,ClassroomNo,UsedFor,UsedOrNot) values (%1,%2,%3,%4,%5);")
                      .arg(db.quoted(room.classroom), db.quoted(room.seats.trimmed()), db.quoted(room.code), db.quoted(room.usedFor),
                           db.quoted(occupied)))) {
    prompt.message(kAddFailed, {}, ui::Icon::Error);
    return std::nullopt;
  }
  Room added = room;
  // The returned room carries the ID the server assigned and the occupied value actually stored.
  added.id = QString::number(db.lastInsertId());
  added.occupied = occupied;
  return added;
}

bool changeRoom(db::Connection& db, ui::Prompt& prompt, const QString& id, RoomColumn column, const QString& value) {
  const ColumnInfo info = infoOf(column);
  const QString column_ = QString::fromLatin1(info.column);
  // Only the seat count is trimmed; every other text is stored exactly as typed.
  const QString stored = column == RoomColumn::Seats ? value.trimmed() : value;
  if (!ui::checkStorable(prompt, {{QString::fromUtf8(info.label), stored,
                                   db::textColumnLengths(db, QStringLiteral("试场表")).value(column_.toLower())}}))
    return false;
  // Exactly one row must change. Any other count is reported like a refused statement.
  if (!db.execute(QStringLiteral("update 试场表 set %1=%2 where ID=%3;").arg(column_, db.quoted(stored), db.quoted(id))) ||
      db.affectedRows() != 1) {
    prompt.message(kChangeFailed, {}, ui::Icon::Error);
    return false;
  }
  // Tests the first character of `what`, so an empty text shows no confirmation. The message
  // quotes the value as given, not the trimmed one.
  if (*info.what)
    prompt.message(QStringLiteral("你已经把ID为%1的%2修改为“%3”并且已保存成功").arg(id, QString::fromUtf8(info.what), value));
  return true;
}

bool deleteRoom(db::Connection& db, ui::Prompt& prompt, const QString& id) {
  // An empty ID, meaning no row was chosen, stops before any statement and gets the same message
  // as a failed delete.
  if (id.isEmpty() || !db.execute(QStringLiteral("delete from 试场表 where ID=%1;").arg(db.quoted(id))) || db.affectedRows() != 1) {
    prompt.message(QStringLiteral("操作失败，可能是没有选中表项或者数据库连接的问题"), {}, ui::Icon::Error);
    return false;
  }
  prompt.message(QStringLiteral("你已经把ID为%1的试场从数据库中删除").arg(id));
  return true;
}

}  // namespace sa::exams
