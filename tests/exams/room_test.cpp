// Exam rooms: adding, changing one cell, deleting, the free rooms of a grade,
// and the window "试场设置" driven through its list and buttons.
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/exams/room_service.h"
#include "app/exams/room_window.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

using test::ExamTest;

class Rooms : public ExamTest {
 protected:
  // Builds a Room with an empty id, the given address and seats text, room code 101, a grade, and
  // an occupied flag that defaults to "否". Seats stay text so that non-numbers can reach the
  // checks.
  Room room(const char* address, const char* seats, const char* grade = "1", const char* occupied = "否") {
    return {{}, QString::fromUtf8(address), QString::fromUtf8(seats), QStringLiteral("101"), QString::fromUtf8(grade),
            QString::fromUtf8(occupied)};
  }
  // Each stored row comes back as its five columns joined with "|", in the order named here.
  QStringList stored() { return rows(QStringLiteral("试场表"), QStringLiteral("Classroom,Seat,ClassroomNo,UsedFor,UsedOrNot")); }
};

TEST_F(Rooms, AddingChecksItsEntriesAndAFreeRoomServesItsGrade) {
  // The refusals are an empty address, seats that are only a space, seats that are not a number
  // and fail at the database, and an address holding a character the database cannot store, which
  // the message names.
  const struct {
    Room room;
    QString message;
  } refused[] = {
      {room("", "40"), QStringLiteral("请输入试场地址名称！")},
      {room("实验楼201", " "), QStringLiteral("请输入试场可用的座位数")},
      {room("实验楼201", "四十"), QStringLiteral("操作失败，可能是数据库连接或输入的数据类型错误的问题！")},
      {room("实验楼•201", "40"), QStringLiteral("“试场地址”中有不能保存的字符：•\r\n\r\n请删除这些字符或改用其他写法后再保存。")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message.toStdString());
    prompt.clear();
    EXPECT_FALSE(addRoom(db, prompt, c.room));
    EXPECT_EQ(prompt.messages(), QStringList{c.message});
  }
  // None of the refused rooms left a row behind.
  EXPECT_TRUE(stored().isEmpty());

  // A quote and a backslash in the address must be stored exactly as typed.
  ASSERT_TRUE(addRoom(db, prompt, room("O'Neil楼\\201", "40")));
  ASSERT_TRUE(addRoom(db, prompt, room("实验楼202", "30", "1", "是")));
  ASSERT_TRUE(addRoom(db, prompt, room("实验楼203", "30", "2")));
  EXPECT_EQ(stored().first(), QStringLiteral("O'Neil楼\\201|40|101|1|否"));
  // Only the first room is free and serves grade 1: 202 is marked occupied and 203 belongs to
  // grade 2.
  EXPECT_EQ(freeRooms(db, QStringLiteral("1")), QStringList{QStringLiteral("O'Neil楼\\201")});
}

TEST_F(Rooms, ACellChangeWritesOneColumnAndConfirmsIt) {
  const Room r = addRoom(db, prompt, room("实验楼201", "40")).value_or(Room{});
  const struct {
    RoomColumn column;
    const char* value;
    QString message;
  } cases[] = {
      {RoomColumn::Classroom, "实验楼301", QStringLiteral("你已经把ID为%1的试场地址修改为“实验楼301”并且已保存成功")},
      {RoomColumn::Code, "A-301", QStringLiteral("你已经把ID为%1的教室编码修改为“A-301”并且已保存成功")},
      {RoomColumn::UsedFor, "3", QStringLiteral("你已经把ID为%1的特殊用途修改为“3”并且已保存成功")},
      {RoomColumn::Occupied, "是", QStringLiteral("你已经把ID为%1的是否被占用修改为“是”并且已保存成功")},
  };
  for (const auto& c : cases) {
    prompt.clear();
    // Each change writes one column and confirms it with the room's id and the new value.
    EXPECT_TRUE(changeRoom(db, prompt, r.id, c.column, QString::fromUtf8(c.value)));
    EXPECT_EQ(prompt.messages(), QStringList{c.message.arg(r.id)});
  }
  prompt.clear();
  EXPECT_TRUE(changeRoom(db, prompt, r.id, RoomColumn::Seats, QStringLiteral("45")));
  // A non-numeric seat count is refused, and the stored 45 stays.
  EXPECT_FALSE(changeRoom(db, prompt, r.id, RoomColumn::Seats, QStringLiteral("很多")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("操作失败，可能是数据库连接或输入的数据类型等错误的问题！")});
  // The single stored row keeps all five changes made above.
  EXPECT_EQ(stored(), QStringList{QStringLiteral("实验楼301|45|A-301|3|是")});
  // A room deleted meanwhile is not "saved".
  EXPECT_TRUE(deleteRoom(db, prompt, r.id));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("你已经把ID为%1的试场从数据库中删除").arg(r.id));
  prompt.clear();
  // After the delete no row has this id, so the change reports failure, and a second delete gives
  // the message checked below.
  EXPECT_FALSE(changeRoom(db, prompt, r.id, RoomColumn::Code, QStringLiteral("x")));
  EXPECT_FALSE(deleteRoom(db, prompt, r.id));
  EXPECT_EQ(prompt.messages().last(), QStringLiteral("操作失败，可能是没有选中表项或者数据库连接的问题"));
}

TEST_F(Rooms, TheWindowAddsEditsInTheListAndDeletes) {
  test::qtApp();
  core::AppState state;
  // The window works through its own AppState connection, separate from the fixture's db.
  ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
  addRoom(db, prompt, room("实验楼201", "40"));
  RoomWindow w(state, prompt);
  w.show();
  // In the list, column 0 is the id, 1 the address, 2 the seats and 3 the room code, as the checks
  // below read them.
  auto* list = test::findNamed<QTableWidget>(w, "编辑试场");
  ASSERT_EQ(list->rowCount(), 1);
  test::findNamed<QLineEdit>(w, "试场地址编辑框")->setText(QStringLiteral("综合楼105"));
  test::findNamed<QLineEdit>(w, "座位数量编辑框")->setText(QStringLiteral("30"));
  test::findNamed<QLineEdit>(w, "使用年级编辑框")->setText(QStringLiteral("2"));
  prompt.clear();
  QTest::mouseClick(test::findNamed<QPushButton>(w, "增加试场"), Qt::LeftButton);
  // A successful add shows no message and appends the new room as the list's second row.
  EXPECT_TRUE(prompt.messages().isEmpty());
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("综合楼105"));
  test::saveScreenshot(w, QStringLiteral("rooms"));

  list->item(1, 3)->setText(QStringLiteral("Z105"));  // as an edit in the list does
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("你已经把ID为%1的教室编码修改为“Z105”并且已保存成功").arg(list->item(1, 0)->text())});
  EXPECT_EQ(stored().last(), QStringLiteral("综合楼105|30|Z105|2|否"));
  list->item(1, 2)->setText(QStringLiteral("三十"));
  // A non-numeric seats edit is refused, and the cell is rewritten with the stored value.
  EXPECT_EQ(list->item(1, 2)->text(), QStringLiteral("30"));  // refused: the list shows what is stored

  // Deleting acts on the current row, here the first room, and roomsChanged then reports that the
  // set of rooms changed.
  list->setCurrentCell(0, 1);
  prompt.clear();
  QTest::mouseClick(test::findNamed<QPushButton>(w, "删除试场"), Qt::LeftButton);
  EXPECT_EQ(list->rowCount(), 1);
  EXPECT_TRUE(w.roomsChanged());
}

}  // namespace
}  // namespace sa::exams
