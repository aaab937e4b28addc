#pragma once
// The school's exam rooms (试场表), kept in the window "试场设置": adding,
// changing one column of a room from the list, deleting, and the free rooms a
// grade may use.
#include <QString>
#include <QVector>
#include <optional>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::exams {

struct Room {
  QString id;
  QString classroom;    // 地址: rooms are referred to by it
  QString seats;        // 座位数
  QString code;         // 编码 (ClassroomNo)
  QString usedFor;      // 用途: a grade number or a special use
  QString occupied;     // 占用: '否' means free
};

std::optional<QVector<Room>> readRooms(db::Connection& db);
// The names of the free rooms of a grade: " where UsedOrNot='否' and UsedFor='<g>' ".
std::optional<QStringList> freeRooms(db::Connection& db, const QString& grade);

// Adds a room; nullopt after the Part's message when a field is missing, a
// text cannot be stored, or the server refuses (a seat count that is no number).
std::optional<Room> addRoom(db::Connection& db, ui::Prompt& prompt, const Room& room);

// The columns the list lets users change.
enum class RoomColumn { Classroom, Seats, Code, UsedFor, Occupied };
// Writes one changed cell and confirms it ("你已经把ID为<id>的试场地址修改为
// “<value>”并且已保存成功" and its kind).
bool changeRoom(db::Connection& db, ui::Prompt& prompt, const QString& id, RoomColumn column, const QString& value);

bool deleteRoom(db::Connection& db, ui::Prompt& prompt, const QString& id);

}  // namespace sa::exams
