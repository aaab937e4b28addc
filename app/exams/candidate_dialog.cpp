/*
 * Builds the correction dialog for one candidate. It always shows class, category and a text
 * field; in 试场安排 mode it also shows room, admission number, seat and a move-after-ID field.
 * Choosers are filled from 班级表 and 试场表 for the given grade. On save, the entries are gathered into
 * a CandidateEdit and passed to editListCandidate or editSheetCandidate. The dialog is accepted
 * only when that call succeeds.
 */
#include "app/exams/candidate_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/exams/candidate_edit.h"

namespace sa::exams {

namespace {

// The first item is empty and means "leave unchanged". save passes it on as an empty field, which
// the edit functions skip.
QComboBox* chooser(const char* name, const QStringList& items, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromUtf8(name));
  c->addItem(QString());  // empty: leave as it is
  c->addItems(items);
  return c;
}

// Collects the first column of each result row, skipping empty values.
QStringList column(db::Connection& db, const QString& sql) {
  QStringList out;
  db::Result r = db.query(sql);
  while (r.next())
    if (!r.value(0).isEmpty()) out << r.value(0);
  return out;
}

}  // namespace

CandidateDialog::CandidateDialog(db::Connection& db, ui::Prompt& prompt, Mode mode, QVector<Candidate>& rows, int index,
                                 const QString& grade, const QString& table, QWidget* parent)
    : QDialog(parent), db_(db), prompt_(prompt), mode_(mode), rows_(rows), index_(index), table_(table) {
  setObjectName(QStringLiteral("修改登分表考生信息"));
  // index_ must be a valid row here. rows_ is a reference, so edits reach the caller's list.
  const Candidate& c = rows_[index_];
  setWindowTitle(mode_ == Mode::Arrange ? QStringLiteral("修改%1%2的信息").arg(c.className, c.name)
                                        : QStringLiteral("修改%1 (顺序号为%2)的信息").arg(c.name, c.lastPlace));
  const QString g = db_.quoted(grade);
  // "ClassID+0" sorts the classes by the numeric value of their ID.
  class_ = chooser("组合框_班级", column(db_, QStringLiteral("select Class from 班级表 where GradeID=%1 order by ClassID+0,Class;").arg(g)), this);
  category_ = chooser("组合框_分类", column(db_, QStringLiteral("select distinct TypeOfClass from 班级表 where GradeID=%1;").arg(g)), this);
  position_ = new QLineEdit(this);
  position_->setObjectName(QStringLiteral("编辑框_顺序号"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("班级："), class_);
  form->addRow(QStringLiteral("分类："), category_);
  form->addRow(mode_ == Mode::Arrange ? QStringLiteral("顺序号：") : QStringLiteral("修改姓名："), position_);
  // In 考试登分 mode these widgets stay nullptr; save reads them only in 试场安排 mode.
  if (mode_ == Mode::Arrange) {
    room_ = chooser("组合框_试场", column(db_, QStringLiteral("select Classroom from 试场表 where UsedFor=%1 order by ID;").arg(g)), this);
    examCode_ = new QLineEdit(this);
    examCode_->setObjectName(QStringLiteral("编辑框_准考证"));
    desk_ = new QLineEdit(this);
    desk_->setObjectName(QStringLiteral("编辑框_座位"));
    afterId_ = new QLineEdit(this);
    afterId_->setObjectName(QStringLiteral("编辑框_寻找ID"));
    form->addRow(QStringLiteral("试场："), room_);
    form->addRow(QStringLiteral("准考证号："), examCode_);
    form->addRow(QStringLiteral("座位号："), desk_);
    auto* move = new QHBoxLayout;
    move->addWidget(new QLabel(QStringLiteral("把该学生调到ID为："), this));
    move->addWidget(afterId_);
    move->addWidget(new QLabel(QStringLiteral("的学生后面。"), this));
    form->addRow(move);
  }
  auto* save = new QPushButton(QStringLiteral("保存修改"), this);
  save->setObjectName(QStringLiteral("保存修改按钮"));
  // The button is not made the default button when it gets focus.
  save->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, &CandidateDialog::save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("不需修改的项目可以留空。"), this));
  layout->addLayout(form);
  layout->addWidget(save, 0, Qt::AlignRight);
}

void CandidateDialog::save() {
  CandidateEdit e;
  e.className = class_->currentText();
  e.category = category_->currentText();
  e.position = position_->text().trimmed();
  if (mode_ == Mode::Arrange) {
    e.room = room_->currentText();
    e.examCode = examCode_->text().trimmed();
    e.desk = desk_->text().trimmed();
    e.afterId = afterId_->text().trimmed();
    if (editListCandidate(db_, prompt_, rows_, index_, e)) accept();
    return;
  }
  // The list row changes only after the database update has succeeded. In this mode the position
  // field carries the new name.
  Candidate& c = rows_[index_];
  if (!editSheetCandidate(db_, prompt_, table_, c.sourceId, e)) return;
  if (!e.className.isEmpty()) c.className = e.className;
  if (!e.position.isEmpty()) c.name = e.position;
  if (!e.category.isEmpty()) c.category = e.category;
  accept();
}

}  // namespace sa::exams
