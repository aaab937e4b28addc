/*
 * Builds the search dialog of the report page and hands a checked SearchRequest back to its
 * caller. The constructor fills four visible inputs and one hidden combo box that holds each
 * field's column name at the same index as its caption in the visible field list. request() reads
 * the current choices, turning positions into values, and search() runs checkSearch on them and
 * closes the dialog with accept() only when the checks pass.
 */
#include "app/exams/score_search_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sa::exams {

namespace {
// Built once on first use; it is always item 0 of the range box, and request() tests that position
// rather than this text.
const QString& everyClass() {
  static const QString s = QStringLiteral("全部班级");
  return s;
}
}  // namespace

ScoreSearchWindow::ScoreSearchWindow(const SearchSetup& setup, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  setWindowTitle(QStringLiteral("学生成绩搜索"));
  range_ = new QComboBox(this);
  range_->setObjectName(QStringLiteral("搜索范围组合框"));
  range_->addItem(everyClass());
  // The sheet's classes follow at index 1 and on, so no class can be taken for the "every class"
  // entry.
  range_->addItems(setup.classes);
  fields_ = new QComboBox(this);
  fields_->setObjectName(QStringLiteral("搜索字段组合框"));
  columns_ = new QComboBox(this);
  columns_->setObjectName(QStringLiteral("搜索字段组合框2"));
  columns_->hide();
  // Both boxes are filled in the same loop, so index i of fields_ and index i of columns_ describe
  // the same SearchField; request() depends on this pairing.
  for (const SearchField& f : setup.fields) {
    fields_->addItem(f.caption);
    columns_->addItem(f.column);
  }
  // Nothing is chosen at first, so until the user picks a field request() returns an empty field
  // and checkSearch decides what that means.
  fields_->setCurrentIndex(-1);
  ops_ = new QComboBox(this);
  ops_->setObjectName(QStringLiteral("搜索操作符组合框"));
  // request() casts the operator's index straight to SearchOp, so searchOperators() must list the
  // operators in the enum's order.
  ops_->addItems(searchOperators());
  keyword_ = new QLineEdit(this);
  keyword_->setObjectName(QStringLiteral("搜索关键词编辑框"));
  auto* go = new QPushButton(QStringLiteral("搜索"), this);
  go->setObjectName(QStringLiteral("搜索按钮"));
  // As the default button it also answers the Enter key.
  go->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("取消按钮"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("搜索范围："), range_);
  form->addRow(QStringLiteral("搜索字段："), fields_);
  form->addRow(QStringLiteral("操 作 符："), ops_);
  form->addRow(QStringLiteral("关 键 词："), keyword_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(columns_);
  layout->addLayout(buttons);

  // The hidden list follows the visible one item for item.
  connect(fields_, &QComboBox::currentIndexChanged, columns_, &QComboBox::setCurrentIndex);
  // An empty field needs no keyword.
  connect(ops_, &QComboBox::currentIndexChanged, this,
          [this](int i) { keyword_->setEnabled(i != int(SearchOp::Empty)); });
  connect(go, &QPushButton::clicked, this, &ScoreSearchWindow::search);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

SearchRequest ScoreSearchWindow::request() const {
  SearchRequest r;
  // Index 0 is "全部班级" and gives an empty class; with classes {"1班","2班"}, index 2 gives "2班".
  r.className = range_->currentIndex() > 0 ? range_->currentText() : QString();
  // The column is read by the visible box's index, so the result does not depend on the signal
  // having already moved the hidden box.
  r.field = fields_->currentIndex() >= 0 ? columns_->itemText(fields_->currentIndex()) : QString();
  // An operator box with nothing chosen reports -1, which is clamped to the first operator.
  r.op = static_cast<SearchOp>(std::max(0, ops_->currentIndex()));
  r.keyword = keyword_->text();
  return r;
}

void ScoreSearchWindow::search() {
  // When the checks fail the dialog stays open, so the user can correct the entries.
  if (checkSearch(prompt_, request())) accept();
}

}  // namespace sa::exams
