/*
 * Builds all five pages into one tab control but shows only the tab for the page chosen at
 * construction. The opener must then call prepare with the pupil. prepare stores the pupil and
 * fills that page's text and choosers from the class table or the graduation page, and returns
 * false when there is nothing to offer. When 确 定 is clicked, confirm reads the visible page's
 * controls and passes them to the matching service. finishMove then turns the result into accept,
 * which sets moved_ and emits pupilMoved, or into reject. Because confirm reads pupil_ and from_,
 * prepare has to run before the dialog is shown.
 */
#include "app/students/change_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/students/class_naming.h"
#include "app/students/graduation_page.h"
#include "app/students/roster_service.h"

namespace sa::students {

namespace {

// One row per page: the tab's object name, the tab's label, and the window title used when that
// page is the one opened.
struct PageInfo {
  const char* objectName;
  const char* tabText;
  const char* windowTitle;
};

// Indexed by ChangeDialog::Page.
const PageInfo kPages[] = {
    {"离校页", "离校", "学生因转学、退学等原因离开本校"},
    {"调班页", "调班", "调整学生班级"},
    {"毕业升级页", "毕业升级", "学生升级毕业"},
    {"退休页", "退休", "资料变更窗口"},
    {"恢复页", "恢复", "离校学生复学"},
};

// Bold heading centred above a page, at 1.4 times the label's default point size, so a 9-point
// default gives 12.6 points.
QLabel* captionLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QString::fromUtf8(name));
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.4);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QLabel* textLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setWordWrap(true);
  // Reserves room for two wrapped lines plus 4 pixels: a font height of 16 pixels gives a minimum
  // of 36.
  l->setMinimumHeight(l->fontMetrics().height() * 2 + 4);
  return l;
}

// Drop-down showing up to 16 entries before it scrolls, at least 180 pixels wide.
QComboBox* chooser(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromUtf8(name));
  c->setMaxVisibleItems(16);
  c->setMinimumWidth(180);
  return c;
}

}  // namespace

ChangeDialog::ChangeDialog(core::AppState& state, ui::Prompt& prompt, Page page, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt), page_(page) {
  setObjectName(QStringLiteral("资料变更窗口"));
  // kPages is indexed by the enum's value, so the order of Page, the rows of kPages and the tabs
  // added below must stay the same.
  const PageInfo& info = kPages[static_cast<int>(page)];
  setWindowTitle(QString::fromUtf8(info.windowTitle));

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("选择夹1"));
  // Left empty here; the opener adds the staff controls later through retirementPage().
  retirementPage_ = emptyPage(kPages[3].objectName);
  // Created without a parent; addTab below reparents it to the tab widget, as it does every page
  // in the array.
  graduation_ = new GraduationPage;
  QWidget* pages[] = {buildLeavingPage(), buildClassChangePage(), graduation_, retirementPage_,
                      buildResumingPage()};
  // Tabs are added in enum order so that tab index i is Page i, which both calls below rely on.
  for (int i = 0; i < 5; ++i) tabs_->addTab(pages[i], QString::fromUtf8(kPages[i].tabText));
  // The command chose the page; the others belong to other commands.
  tabs_->setCurrentIndex(static_cast<int>(page));
  for (int i = 0; i < 5; ++i) tabs_->setTabVisible(i, i == static_cast<int>(page));

  ok_ = new QPushButton(QStringLiteral("确 定"), this);
  ok_->setObjectName(QStringLiteral("确定按钮"));
  // Every page moves people out of their table (leaving, graduation,
  // retirement): 确 定 is pressed on purpose, never reached by Enter in a box.
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(QStringLiteral("取 消"), this);
  cancel_->setObjectName(QStringLiteral("取消按钮"));
  // confirm dispatches on page_, so one handler serves every page.
  connect(ok_, &QPushButton::clicked, this, &ChangeDialog::confirm);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The pages still empty have nothing to confirm.
  ok_->setEnabled(page != Page::Retirement);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  // Starting size; prepare enlarges the window to 560 by 520 for the graduation page.
  resize(460, 300);
}

void ChangeDialog::setRetirementConfirm(std::function<void()> confirm) {
  retirementConfirm_ = std::move(confirm);
  // Only changes the button on the retirement page; setting an empty function disables 确 定 again.
  if (page_ == Page::Retirement) ok_->setEnabled(bool(retirementConfirm_));
}

// Parentless widget; it is owned by the tab widget once added.
QWidget* ChangeDialog::emptyPage(const char* name) {
  auto* w = new QWidget;
  w->setObjectName(QString::fromUtf8(name));
  return w;
}

QWidget* ChangeDialog::buildLeavingPage() {
  auto* w = new QWidget;
  w->setObjectName(QString::fromUtf8(kPages[0].objectName));
  leavingQuestion_ = textLabel(w, "离校提问标签");
  leavingDate_ = new QDateEdit(w);
  leavingDate_->setObjectName(QStringLiteral("离校日期框"));
  leavingDate_->setCalendarPopup(true);
  leavingDate_->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  // Defaults to today, so the usual case needs no change.
  leavingDate_->setDate(QDate::currentDate());
  leavingReason_ = chooser(w, "离校原因组合框");
  leavingReason_->addItems(leavingReasons());
  // No reason is preselected: the user has to say why the pupil leaves.
  leavingReason_->setCurrentIndex(-1);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("离校日期："), leavingDate_);
  form->addRow(QStringLiteral("离校原因："), leavingReason_);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(captionLabel(w, "离校标题标签", "学生转学退学离校"));
  layout->addWidget(leavingQuestion_);
  layout->addLayout(form);
  layout->addStretch();
  return w;
}

QWidget* ChangeDialog::buildClassChangePage() {
  auto* w = new QWidget;
  w->setObjectName(QString::fromUtf8(kPages[1].objectName));
  changeText_ = textLabel(w, "调班说明标签");
  targetClass_ = chooser(w, "调整班名组合框");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("调整到班级："), targetClass_);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(captionLabel(w, "调班标题标签", "调整学生班级"));
  layout->addWidget(changeText_);
  layout->addLayout(form);
  layout->addStretch();
  return w;
}

QWidget* ChangeDialog::buildResumingPage() {
  auto* w = new QWidget;
  w->setObjectName(QString::fromUtf8(kPages[4].objectName));
  resumeText_ = textLabel(w, "复学提问标签");
  resumeClass_ = chooser(w, "复学班级组合框");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("选择恢复到的班级："), resumeClass_);
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(captionLabel(w, "复学标题标签", "离开本校的学生复学"));
  layout->addWidget(resumeText_);
  layout->addLayout(form);
  layout->addStretch();
  return w;
}

// Stores the pupil and the former-pupil table for confirm, then fills only the current page. The
// hidden pages are left unfilled. On false a message has already been shown, and the opener
// deletes the dialog without showing it.
bool ChangeDialog::prepare(const MovingPupil& pupil, FormerPupils from) {
  pupil_ = pupil;
  from_ = from;
  switch (page_) {
    case Page::Leaving:
      // For a pupil in 初中2年级3班, shortClassLabel gives 八（3）班 inside the question.
      leavingQuestion_->setText(QStringLiteral("您确定") + shortClassLabel(pupil.className) + QStringLiteral("的") +
                                pupil.name + QStringLiteral("同学要离开本校吗？"));
      return true;
    case Page::ClassChange: {
      const ClassList classes = readClasses(state_.db);
      if (!classes.ok) {
        prompt_.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
        return false;
      }
      if (classes.classes.isEmpty()) {
        prompt_.message(QStringLiteral("目前没有班级数据，请先进行校务设置!"));
        return false;
      }
      targetClass_->addItems(classes.names());
      // findText gives -1 when the pupil's class is not in the list; max(0, …) then selects the
      // first class instead of leaving the chooser blank.
      targetClass_->setCurrentIndex(std::max(0, targetClass_->findText(pupil.className)));
      changeText_->setText(pupil.name + QStringLiteral("同学目前在本校") + shortClassLabel(pupil.className) +
                           QStringLiteral("就读。您确定要调整") + pupil.name + QStringLiteral("同学的班级吗？"));
      return true;
    }
    case Page::Resuming: {
      const ClassList classes = readClasses(state_.db);
      // With no class there is nowhere to return to.
      if (!classes.ok || classes.classes.isEmpty()) {
        prompt_.message(QStringLiteral("载入班级数据失败！  "));
        return false;
      }
      resumeClass_->addItems(classes.names());
      // Same fallback as on the class change page: an unknown current class selects the first
      // entry.
      resumeClass_->setCurrentIndex(std::max(0, resumeClass_->findText(pupil.className)));
      resumeText_->setText(QStringLiteral("您确定姓名为") + pupil.name + QStringLiteral("的学生复学吗？"));
      return true;
    }
    case Page::Graduation:
      // The graduation page reads its own classes; false means there are none to graduate.
      if (!graduation_->load(state_.db)) {
        prompt_.message(QStringLiteral("目前没有通用班级数据！"));
        return false;
      }
      // The graduation page's class list needs more room than the 460 by 300 start.
      resize(560, 520);
      return true;
    // Nothing to fill: the retirement controls come from the opener.
    case Page::Retirement: return true;
  }
  // Reached only for a Page value outside the enum.
  return true;
}

void ChangeDialog::confirm() {
  switch (page_) {
    case Page::Leaving: {
      // A missing reason is asked for again; any other failure ends the dialog.
      const QString reason = leavingReason_->currentText();
      // With no reason chosen the chooser's index is -1 and currentText is empty, so an empty
      // reason is passed on.
      const bool ok = leaveSchool(state_, prompt_, pupil_, leavingDate_->date(), reason);
      // An empty reason gives closeOnFailure false, so a failed call leaves the dialog open for a
      // reason to be chosen.
      finishMove(ok, !reason.trimmed().isEmpty());
      break;
    }
    case Page::ClassChange: {
      const QString target = targetClass_->currentText();
      const bool ok = changeClass(state_, prompt_, pupil_, target);
      // Choosing the class the pupil is in only asks for another choice.
      finishMove(ok, target != pupil_.className);
      break;
    }
    case Page::Resuming: {
      // A failed resume always closes the dialog.
      const bool ok = resumePupil(state_, prompt_, pupil_, from_, resumeClass_->currentText());
      finishMove(ok, true);
      break;
    }
    case Page::Retirement:
      // finishMove is not called here, so on this page moved_ stays false and pupilMoved is not
      // emitted.
      if (retirementConfirm_) retirementConfirm_();
      break;
    case Page::Graduation: {
      const GraduationOutcome outcome =
          graduateStandardClasses(state_, prompt_, graduation_->choices(), [this] {
            ok_->setEnabled(false);
            cancel_->setEnabled(false);
          });
      ok_->setEnabled(true);
      cancel_->setEnabled(true);
      // A failed run moved nothing; either way the dialog has done its work.
      if (outcome == GraduationOutcome::Done) finishMove(true, true);
      // Any outcome other than Done or Failed leaves the dialog open for another try.
      if (outcome == GraduationOutcome::Failed) finishMove(false, true);
      break;
    }
  }
}

// On success, moved_ is set and pupilMoved is emitted before accept, so listeners reload while the
// dialog still exists. On failure the dialog is rejected only when closeOnFailure is true;
// otherwise nothing happens and the same page waits for a new choice.
void ChangeDialog::finishMove(bool ok, bool closeOnFailure) {
  if (ok) {
    moved_ = true;
    emit pupilMoved();
    accept();
  } else if (closeOnFailure) {
    reject();
  }
}

}  // namespace sa::students
