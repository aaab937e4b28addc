/*
 * A dialog listing every room in a six-column table whose cells after ID can be edited in place,
 * with a form to add a room and buttons to add or delete. Every write goes through the room
 * service functions, and after each attempt reload() rebuilds the table from the database.
 * filling_ stops that rebuild from triggering cellEdited. changed_ records whether any write
 * succeeded, and the opener reads it through roomsChanged().
 */
#include "app/exams/room_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sa::exams {

namespace {

// The list's columns after ID, in the order of RoomColumn.
constexpr RoomColumn kEditable[] = {RoomColumn::Classroom, RoomColumn::Seats, RoomColumn::Code, RoomColumn::UsedFor,
                                    RoomColumn::Occupied};

// maxLength caps what can be typed: 30 for the address, 4 for the seats and the occupied field, 20
// for the others.
QLineEdit* box(const char* name, int maxLength, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setMaxLength(maxLength);
  return e;
}

}  // namespace

RoomWindow::RoomWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("试场设置窗口"));
  setWindowTitle(QStringLiteral("试场设置"));

  // Six columns, in the same order as the cells written by reload().
  list_ = new QTableWidget(0, 6, this);
  list_->setObjectName(QStringLiteral("编辑试场"));
  list_->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("地址"), QStringLiteral("座位数"), QStringLiteral("编码"),
                                    QStringLiteral("用途(年级号)"), QStringLiteral("占用")});
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Only the address column stretches; the others fit their contents.
  list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on a double click or the edit key. Each committed edit emits cellChanged, which
  // cellEdited handles.
  list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  connect(list_, &QTableWidget::cellChanged, this, &RoomWindow::cellEdited);

  classroom_ = box("试场地址编辑框", 30, this);
  seats_ = box("座位数量编辑框", 4, this);
  // Allows whole numbers from 0 to 9999, in line with the four-character limit.
  seats_->setValidator(new QIntValidator(0, 9999, seats_));
  code_ = box("编码编辑框", 20, this);
  usedFor_ = box("使用年级编辑框", 20, this);
  occupied_ = box("是否被占用编辑框", 4, this);
  // '否' marks a room as free, which is what freeRooms looks for.
  occupied_->setText(QStringLiteral("否"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("试场地址："), classroom_);
  form->addRow(QStringLiteral("座位数量："), seats_);
  form->addRow(QStringLiteral("编    码："), code_);
  form->addRow(QStringLiteral("使用年级："), usedFor_);
  form->addRow(QStringLiteral("是否被占用："), occupied_);

  auto* add = new QPushButton(QStringLiteral("增加试场"), this);
  add->setObjectName(QStringLiteral("增加试场"));
  // Keeps Enter in a form field from pressing a button of the dialog.
  add->setAutoDefault(false);
  auto* del = new QPushButton(QStringLiteral("删除试场"), this);
  del->setObjectName(QStringLiteral("删除试场"));
  del->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, &RoomWindow::add);
  connect(del, &QPushButton::clicked, this, &RoomWindow::remove);
  auto* note = new QLabel(QStringLiteral("双击列表中的内容可直接修改，修改后立即保存。占用填“否”表示试场空闲。"), this);
  note->setWordWrap(true);

  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(add);
  right->addWidget(del);
  right->addWidget(note);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(right);
  resize(760, 420);
  // Runs after list_ exists, since reload() fills it.
  reload();
}

void RoomWindow::reload() {
  // setItem emits cellChanged for every cell. While filling_ is set, cellEdited ignores those
  // signals.
  filling_ = true;
  list_->setRowCount(0);
  const auto rooms = readRooms(state_.db);
  // A failed read leaves the list empty without a message.
  for (const Room& r : rooms.value_or(QVector<Room>{})) {
    const int row = list_->rowCount();
    list_->insertRow(row);
    const QString cells[] = {r.id, r.classroom, r.seats, r.code, r.usedFor, r.occupied};
    for (int c = 0; c < 6; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // The ID cell is read-only because it names the row for changes and deletion.
      if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      list_->setItem(row, c, item);
    }
  }
  filling_ = false;
}

void RoomWindow::add() {
  const Room room{{}, classroom_->text(), seats_->text(), code_->text(), usedFor_->text(), occupied_->text()};
  if (!addRoom(state_.db, prompt_, room)) return;
  // usedFor and occupied are not cleared, so the next room starts with the same grade and state.
  changed_ = true;
  classroom_->clear();
  seats_->clear();
  code_->clear();
  reload();
}

void RoomWindow::remove() {
  const int row = list_->currentRow();
  // With no row chosen the ID is empty, which deleteRoom refuses with its message.
  const QString id = row >= 0 && list_->item(row, 0) ? list_->item(row, 0)->text() : QString();
  if (deleteRoom(state_.db, prompt_, id)) changed_ = true;
  // Reloads after a failure too, so the list matches the table.
  reload();
}

void RoomWindow::cellEdited(int row, int column) {
  // Column 0 is read-only. Columns 1 to 5 map onto kEditable at column − 1, e.g. column 2 (座位数)
  // becomes RoomColumn::Seats.
  if (filling_ || column < 1 || column > 5) return;
  const QString id = list_->item(row, 0)->text();
  if (changeRoom(state_.db, prompt_, id, kEditable[column - 1], list_->item(row, column)->text())) changed_ = true;
  // Show what is stored, also after a refusal.
  reload();
}

}  // namespace sa::exams
