/*
 * Builds the application's main window and routes every menu item and toolbar button through one
 * OperationRouter, keyed by caption. The menu tree and toolbar layout tables are turned into
 * actions kept in caption-keyed hashes inside the private Impl, so later code finds items by their
 * exact caption. installBuiltInOperations registers the handlers this window serves itself;
 * subsystems register the rest. Page switches go through showPage and returnToMainScreen, which
 * reset the print, export and record buttons from what each page registered and emit pageLeft. The
 * main screen (page 0) is placed by hand on resize, show and activation, and login applies level
 * and office visibility rules after undoing the previous office's hiding.
 */
#include "app/core/main_window.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/about_window.h"
#include "app/core/floating_window.h"
#include "app/core/help.h"
#include "app/core/history_mode.h"
#include "app/core/main_screen_layout.h"
#include "app/core/menu_rules.h"
#include "app/core/menu_tree.h"
#include "app/core/operation_log.h"
#include "app/core/pictures.h"
#include "app/core/platform_tools.h"
#include "app/core/side_libraries.h"
#include "app/core/style_dialog.h"
#include "app/core/welcome_line.h"
#include "common/ini_file.h"

namespace sa::core {

namespace {

// The banner of the main screen, drawn to whatever size the layout gives it.
class BannerPicture : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Paints the whole current rect on every repaint, so the banner follows whatever geometry
  // layoutMainScreenIfShown gives it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    pictures::paintBanner(p, rect());
  }
};

// Changes only the WindowText role. It is used for the exit label's hover colour: red when the
// pointer enters the exit box, white when it enters the background.
void setExitLabelColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

// Designed size of the banner before the first layout.
constexpr int kDesignedBannerHeight = 300;

// These captions are keys into menuActions, toolActions and the router, so they must match the
// captions in mainMenuTree and toolbarLayout character for character.
const QString kRecruitment = QStringLiteral("招生程序");
const QString kLogSwitch = QStringLiteral("记录开关");
const QString kShowFloating = QStringLiteral("显示窗口");
const QString kHideFloating = QStringLiteral("隐藏窗口");
const QString kMusicButton = QStringLiteral("背景音乐");
const QString kWageButton = QStringLiteral("教员工资管理");
const QString kWageMenu = QStringLiteral("&W.工资管理");
// Order matters: the tune handlers pick item tune-1, so tunes 1 and 2 are the first two entries,
// and the third entry is the file-chooser item with its own handler.
const QStringList kMusicItems = {QStringLiteral("背景音乐一"), QStringLiteral("背景音乐二"), QStringLiteral("其它音乐")};
const QStringList kRecordButtons = {QStringLiteral("到首记录"), QStringLiteral("上一条记录"), QStringLiteral("下一条记录"),
                                    QStringLiteral("到尾记录")};

}  // namespace

// Private state of the window; all builders fill it, and every later lookup by caption reads it.
struct MainWindow::Impl {
  Impl(AppState& state, ui::Prompt& prompt) : router(state, prompt) {}

  OperationRouter router;
  // Holds item actions plus the menuAction of top menus and sub-menus; pop-up menus have no entry
  // here, only in menus.
  QHash<QString, QAction*> menuActions;
  QHash<QString, QMenu*> menus;
  // Kept apart from menuActions because a toolbar button may share its caption with a menu item.
  QHash<QString, QAction*> toolActions;
  // The separator added most recently before the "招生程序" item, shown or hidden together with that
  // item at login.
  QAction* recruitmentSeparator = nullptr;
  QToolBar* toolbar = nullptr;
  // Status field n (1 to 3) is status[n-1].
  QLabel* status[3] = {nullptr, nullptr, nullptr};

  QLabel* schoolLabel = nullptr;   // 校名标签: read by title-building code
  QLabel* headingLabel = nullptr;  // 标题标签: above the working pages
  QStackedWidget* pages = nullptr;
  QLabel* background = nullptr;    // 首页底色标签
  QWidget* banner = nullptr;       // 图片框5
  QLabel* schoolHeading = nullptr; // 首页校名标签
  QWidget* exitBox = nullptr;      // 图片框4
  QLabel* exitPicture = nullptr;   // 退出图形按钮
  QLabel* exitLabel = nullptr;     // 退出标签
  // Keyed by each label's objectName, which is the key applyLogin uses.
  QHash<QString, QLabel*> userLabels;  // page 9

  // Items the previous login's office hid, with their state before that, so
  // one user's office never hides menus from the next user.
  QHash<QAction*, bool> officeHidden;

  RecordNavigator navigator;
  QList<QMetaObject::Connection> navigatorWatch;  // the navigator's model
  // Keyed by page index; reloadCurrentPage looks up only the page shown.
  QHash<int, std::function<void()>> reloaders;
  // A page with no entry yields a default PageOutput whose functions are empty, so its print and
  // export items stay disabled and do nothing.
  QHash<int, PageOutput> outputs;
  // Items history mode hid, to show again on the return.
  QList<QAction*> historyHidden;
  // QPointer becomes null by itself once the floating window is deleted, so every null test here
  // also covers a window already gone.
  QPointer<FloatingWindow> floating;
  // Parented to the window in the constructor, so Qt deletes it with the window.
  BackgroundMusic* music = nullptr;
};

// The build order matters. buildToolBar looks up the music and wage menus that buildMenus created,
// and the enabling calls below find their actions by caption, so they must run after both
// builders.
MainWindow::MainWindow(AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), d_(new Impl(state, prompt)), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("主窗口"));
  setMinimumSize(800, 600);
  resize(1024, 720);
  setWindowIcon(QIcon(pictures::schoolEmblem(64)));
  d_->music = new BackgroundMusic(this);

  buildMenus();
  buildToolBar();
  buildPages();
  buildStatusBar();
  installBuiltInOperations();

  // The designed state: nothing to print, move or export on the main screen.
  setPrintEnabled(false);
  setRecordButtonsEnabled(false);
  setExportEnabled(false);
  // The return button is off while page 0 is shown; showPage enables it for any other page.
  d_->toolActions.value(QStringLiteral("返回主界面"))->setEnabled(false);
  setStatusText(2, mainScreenStatus());
  d_->pages->setCurrentIndex(0);
}

MainWindow::~MainWindow() {
  // Deleted while d_ still exists; data() is null if the window is already gone, and deleting null
  // does nothing.
  delete d_->floating.data();
  // The pages go after d_; their models must not reach it on the way.
  for (const QMetaObject::Connection& c : std::as_const(d_->navigatorWatch)) disconnect(c);
  delete d_;
}

// ---------------------------------------------------------------------------
// Building

void MainWindow::buildMenus() {
  // Tracks the most recent separator added before each item, so the one ahead of "招生程序" can be
  // recorded.
  QAction* lastSeparator = nullptr;
  for (const MenuEntry& e : mainMenuTree()) {
    // The parent is found by caption among menus built so far, so every entry must come after its
    // parent in mainMenuTree.
    QMenu* parentMenu = e.parent.isEmpty() ? nullptr : d_->menus.value(e.parent);
    switch (e.kind) {
      case MenuEntry::Kind::TopMenu: {
        QMenu* m = menuBar()->addMenu(e.caption);
        m->setObjectName(e.caption);
        m->menuAction()->setObjectName(e.caption);
        d_->menus.insert(e.caption, m);
        d_->menuActions.insert(e.caption, m->menuAction());
        break;
      }
      case MenuEntry::Kind::Popup: {
        // A pop-up menu is not put on the menu bar. It is parented to the window and stored only
        // in menus, for toolbar buttons and other code to attach.
        auto* m = new QMenu(e.caption, this);
        m->setObjectName(e.caption);
        d_->menus.insert(e.caption, m);
        break;
      }
      case MenuEntry::Kind::SubMenu: {
        QMenu* m = parentMenu->addMenu(e.caption);
        m->setObjectName(e.caption);
        m->menuAction()->setObjectName(e.caption);
        d_->menus.insert(e.caption, m);
        d_->menuActions.insert(e.caption, m->menuAction());
        break;
      }
      case MenuEntry::Kind::Separator:
        lastSeparator = parentMenu->addSeparator();
        break;
      case MenuEntry::Kind::Item: {
        QAction* a = parentMenu->addAction(e.caption);
        a->setObjectName(e.caption);
        a->setEnabled(!e.disabled);
        a->setCheckable(e.checkable);
        // The item's caption is the operation key handed to the router when it is triggered.
        const QString operation = e.caption;
        connect(a, &QAction::triggered, this, [this, operation] { runOperation(operation); });
        d_->menuActions.insert(e.caption, a);
        // Only when a separator was added before the item; its object name lets other code find
        // it.
        if (e.caption == kRecruitment && lastSeparator) {
          d_->recruitmentSeparator = lastSeparator;
          lastSeparator->setObjectName(QStringLiteral("招生程序分隔线"));
        }
        break;
      }
    }
  }
}

void MainWindow::buildToolBar() {
  d_->toolbar = addToolBar(QStringLiteral("工具栏"));
  d_->toolbar->setObjectName(QStringLiteral("工具栏"));
  d_->toolbar->setMovable(false);
  d_->toolbar->setIconSize(QSize(pictures::toolIconSize(), pictures::toolIconSize()));
  d_->toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Counts the separators passed so far; toolIcon receives it as the group of each button.
  int group = 0;
  for (const ToolButtonEntry& e : toolbarLayout()) {
    // An entry with an empty caption stands for a separator and starts a new group.
    if (e.caption.isEmpty()) {
      d_->toolbar->addSeparator();
      ++group;
      continue;
    }
    QAction* a = d_->toolbar->addAction(pictures::toolIcon(e.glyph, group), e.caption);
    a->setObjectName(e.caption);
    a->setToolTip(e.caption);
    d_->toolActions.insert(e.caption, a);
    // No triggered connection here: InstantPopup opens the music menu on any click, and the menu
    // items run the operations.
    if (e.caption == kMusicButton) {
      // The button opens the music menu; its items do the work.
      auto* button = qobject_cast<QToolButton*>(d_->toolbar->widgetForAction(a));
      button->setMenu(d_->menus.value(kMusicButton));
      button->setPopupMode(QToolButton::InstantPopup);
      continue;
    }
    // MenuButtonPopup keeps a separate arrow for the wage menu. The button's main part still
    // triggers its operation, connected below because this branch does not continue.
    if (e.caption == kWageButton) {
      auto* button = qobject_cast<QToolButton*>(d_->toolbar->widgetForAction(a));
      button->setMenu(d_->menus.value(kWageMenu));
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Toolbar buttons run e.operation, which need not equal their caption.
    const QString operation = e.operation;
    connect(a, &QAction::triggered, this, [this, operation] { runOperation(operation); });
  }
}

void MainWindow::buildPages() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("主区域"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Hidden and not added to the layout; it only holds the school name for the title code.
  d_->schoolLabel = new QLabel(central);
  d_->schoolLabel->setObjectName(QStringLiteral("校名标签"));
  d_->schoolLabel->hide();

  // Shown only while it has text; setHeading toggles it.
  d_->headingLabel = new QLabel(central);
  d_->headingLabel->setObjectName(QStringLiteral("标题标签"));
  d_->headingLabel->setAlignment(Qt::AlignCenter);
  d_->headingLabel->setContentsMargins(0, 4, 0, 4);
  QFont hf = d_->headingLabel->font();
  hf.setPointSizeF(hf.pointSizeF() * 1.3);
  hf.setBold(true);
  d_->headingLabel->setFont(hf);
  d_->headingLabel->hide();
  layout->addWidget(d_->headingLabel);

  d_->pages = new QStackedWidget(central);
  d_->pages->setObjectName(QStringLiteral("主页面"));
  layout->addWidget(d_->pages, 1);
  // Creates kPageCount empty pages, which their owners fill through page().
  for (int i = 0; i < kPageCount; ++i) {
    auto* p = new QWidget(d_->pages);
    p->setObjectName(QStringLiteral("页面%1").arg(i));
    d_->pages->addWidget(p);
  }
  setCentralWidget(central);

  // Page 0: the main screen, laid out by hand to the window's size.
  QWidget* home = d_->pages->widget(0);
  // Page 0 has no layout; layoutMainScreenIfShown sets the geometry of the background, banner,
  // heading and exit box.
  d_->background = new QLabel(home);
  d_->background->setObjectName(QStringLiteral("首页底色标签"));
  d_->background->setAutoFillBackground(true);
  d_->background->setStyleSheet(QStringLiteral(
      "QLabel#首页底色标签 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0d3b66, stop:1 #1b5e8c); }"));
  // Entering the background turns the exit label white again (see eventFilter).
  d_->background->installEventFilter(this);

  d_->banner = new BannerPicture(home);
  d_->banner->setObjectName(QStringLiteral("图片框5"));
  // Only an initial size. layoutMainScreenIfShown passes the banner's current height to
  // layoutMainScreen on every layout.
  d_->banner->resize(760, kDesignedBannerHeight);

  d_->schoolHeading = new QLabel(home);
  d_->schoolHeading->setObjectName(QStringLiteral("首页校名标签"));
  QFont sf = d_->schoolHeading->font();
  sf.setPixelSize(34);
  sf.setBold(true);
  d_->schoolHeading->setFont(sf);
  d_->schoolHeading->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  // The shadow effect is a child of the heading label and is deleted with it.
  auto* shadow = new QGraphicsDropShadowEffect(d_->schoolHeading);
  shadow->setOffset(2, 2);
  shadow->setBlurRadius(6);
  shadow->setColor(QColor(0, 0, 0, 180));
  d_->schoolHeading->setGraphicsEffect(shadow);

  d_->exitBox = new QWidget(home);
  d_->exitBox->setObjectName(QStringLiteral("图片框4"));
  d_->exitBox->setCursor(Qt::PointingHandCursor);
  // The box itself receives Enter and MouseButtonRelease; the filter turns them into the hover
  // colour and exitRequested.
  d_->exitBox->installEventFilter(this);
  auto* exitLayout = new QHBoxLayout(d_->exitBox);
  exitLayout->setContentsMargins(4, 4, 4, 4);
  d_->exitPicture = new QLabel(d_->exitBox);
  d_->exitPicture->setObjectName(QStringLiteral("退出图形按钮"));
  d_->exitPicture->setPixmap(pictures::exitPicture(44));
  // Transparent to the mouse so clicks and hover over the picture reach exitBox rather than
  // stopping at the label.
  d_->exitPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
  d_->exitLabel = new QLabel(QStringLiteral("退 出"), d_->exitBox);
  d_->exitLabel->setObjectName(QStringLiteral("退出标签"));
  QFont ef = d_->exitLabel->font();
  ef.setPixelSize(18);
  ef.setBold(true);
  d_->exitLabel->setFont(ef);
  setExitLabelColor(d_->exitLabel, Qt::white);
  d_->exitLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  exitLayout->addWidget(d_->exitPicture);
  exitLayout->addWidget(d_->exitLabel);
  // Shrinks the box to fit the picture and text, giving layoutMainScreen its size.
  d_->exitBox->adjustSize();

  // Page 9: the logged-in user's data, for code that reads it from there.
  QWidget* userPage = d_->pages->widget(kUserPage);
  auto* userLayout = new QVBoxLayout(userPage);
  // The object names are the keys applyLogin uses to fill these labels.
  for (const char* name : {"权限标签", "处室标签", "年级标签", "班级标签", "班级号标签", "班主任标签"}) {
    auto* l = new QLabel(userPage);
    l->setObjectName(QString::fromUtf8(name));
    userLayout->addWidget(l);
    d_->userLabels.insert(l->objectName(), l);
  }
  userLayout->addStretch(1);
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("状态栏"));
  bar->setSizeGripEnabled(false);
  // Field 1 keeps its minimum width; any extra width is shared 2:3 between fields 2 and 3.
  const int stretch[3] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    d_->status[i] = new QLabel(bar);
    d_->status[i]->setObjectName(QStringLiteral("状态栏%1").arg(i + 1));
    d_->status[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    d_->status[i]->setMinimumWidth(i == 0 ? 120 : 160);
    bar->addPermanentWidget(d_->status[i], stretch[i]);
  }
}

// ---------------------------------------------------------------------------
// Operations this window serves itself

void MainWindow::installBuiltInOperations() {
  // setBeforeRun runs before every operation's handler, so choosing any wage-table item moves the
  // check mark to that table; a caption for which wageTableOfCaption returns 0 leaves the marks
  // alone.
  OperationRouter& r = d_->router;
  r.setBeforeRun([this](const QString& operation) {
    if (const int table = wageTableOfCaption(operation)) markWageTable(table);
  });

  r.setHandler(QStringLiteral("重新登录"), [this] { emit reloginRequested(); });
  r.setHandler(QStringLiteral("退出系统"), [this] { emit exitRequested(); });
  r.setHandler(QStringLiteral("返回主界面"), [this] { returnToMainScreen(); });
  // After the switch flips, the caption is rebuilt from the new state so it always names the
  // current setting.
  r.setHandler(kLogSwitch, [this] {
    toggleLogSwitch(state_, prompt_);
    menuAction(kLogSwitch)->setText(logSwitchCaption(state_.operationLogOn));
  });
  // The page shown picks the function. With nothing registered the value is an empty
  // std::function, which tests false, so nothing runs.
  r.setHandler(QStringLiteral("打印预览"), [this] {
    if (const auto f = d_->outputs.value(currentPage()).preview) f();
  });
  r.setHandler(QStringLiteral("打印"), [this] {
    if (const auto f = d_->outputs.value(currentPage()).print) f();
  });
  r.setHandler(QStringLiteral("导出到Excel"), [this] {
    if (const auto f = d_->outputs.value(currentPage()).exportWorkbook) f();
  });
  // The button runs the menu caption of the table after the marked one. That passes through
  // setBeforeRun again, so the new table becomes the marked one for the next press.
  r.setHandler(kWageButton, [this] { runOperation(wageMenuCaption(nextWageTable(markedWageTable()))); });
  // moveRecord reads ±2 as the ends and ±1 as single steps.
  r.setHandler(QStringLiteral("到首记录"), [this] { moveRecord(-2); });
  r.setHandler(QStringLiteral("上一条记录"), [this] { moveRecord(-1); });
  r.setHandler(QStringLiteral("下一条记录"), [this] { moveRecord(1); });
  r.setHandler(QStringLiteral("到尾记录"), [this] { moveRecord(2); });
  r.setHandler(kShowFloating, [this] { showFloatingWindow(); });
  r.setHandler(kHideFloating, [this] { hideFloatingWindow(); });

  // The trailing space is part of the menu caption and so of the key.
  r.setHandler(QStringLiteral("使用手册 "),
               [this] { openHelp(state_.appDir, QStringLiteral("Help.chm::/index.html"), prompt_); });
  r.setHandler(QStringLiteral("即时帮助"), [this] { openContextHelp(state_.appDir, currentPage(), prompt_); });
  r.setHandler(QStringLiteral("设置界面风格"), [this] {
    StyleDialog dialog(state_, this);
    dialog.exec();
  });
  r.setHandler(QStringLiteral("关于"), [this] {
    AboutWindow about(state_, this);
    about.exec();
  });
  r.setHandler(QStringLiteral("记事本"), [this] { startNotepad(prompt_); });
  r.setHandler(QStringLiteral("计算器"), [this] { startCalculator(prompt_); });
  // Minimizing is handed over as a callback for the capture call to use.
  r.setHandler(QStringLiteral("屏幕截图"),
               [this] { callScreenCapture(state_, prompt_, windowTitle(), [this] { showMinimized(); }); });

  // Items the suite does not provide say so instead of doing nothing.
  for (const QString& c : {QStringLiteral("EXCEL与系统数据校准"), QStringLiteral("教学资料管理")})
    r.setHandler(c, [this, c] {
      prompt_.message(QStringLiteral("“") + c + QStringLiteral("”功能暂未提供。"), QStringLiteral("提示"));
    });

  // Without a player on the machine the music items say so.
  const auto noPlayer = [this] {
    if (d_->music->available()) return false;
    setMusicMark(QString());
    prompt_.message(QStringLiteral("本机没有可以播放音乐的程序（如 mpv、ffplay 或 vlc），不能播放背景音乐。"),
                    QStringLiteral("提示"));
    return true;
  };
  // The mark is set only when playTune reports success; otherwise all marks are cleared.
  for (const int tune : {1, 2})
    r.setHandler(kMusicItems.at(tune - 1), [this, noPlayer, tune] {
      if (noPlayer()) return;
      setMusicMark(d_->music->playTune(tune) ? kMusicItems.at(tune - 1) : QString());
    });
  r.setHandler(QStringLiteral("其它音乐"), [this, noPlayer] {
    if (noPlayer()) return;
    // Finds the tune item checked before the dialog. "其它音乐" is skipped because it is checkable and
    // triggering it has already changed its own check state.
    const QString wasMarked = [this] {
      for (const QString& c : kMusicItems)
        if (c != QStringLiteral("其它音乐") && menuAction(c)->isChecked()) return c;
      return QString();
    }();
    const QString file = prompt_.openFile(QStringLiteral("选择音乐文件"),
                                          QStringLiteral("音乐文件|*.mp3;*.wav;*.mid;*.wma|所有文件|*.*"));
    // Cancelled dialog: keep the earlier tune's mark while music still plays, otherwise clear all
    // marks.
    if (file.isEmpty()) {
      setMusicMark(d_->music->playing() ? wasMarked : QString());
      return;
    }
    setMusicMark(d_->music->playFile(file) ? QStringLiteral("其它音乐") : QString());
  });
  r.setHandler(QStringLiteral("关闭音乐"), [this] {
    d_->music->stop();
    setMusicMark(QString());
  });

  // fn points into the list sideFunctions() returns, and every handler reads it when it runs, so
  // that list has to stay alive as long as the handlers.
  for (const SideFunction& f : sideFunctions()) {
    const SideFunction* fn = &f;
    r.setHandler(f.operation, [this, fn] {
      QStringList extra;
      // Extra::None passes nothing. Every other kind passes the login name, and LoginNameAndTitle
      // also passes the window title and minimizes the window before the call.
      if (fn->extra != SideFunction::Extra::None) extra << state_.user.name;
      std::function<void()> before;
      if (fn->extra == SideFunction::Extra::LoginNameAndTitle) {
        extra << windowTitle();
        before = [this] { showMinimized(); };
      }
      callSideFunction(state_, prompt_, *fn, extra, before);
    });
  }
}

// An empty function removes the page's entry instead of storing it.
void MainWindow::setPageReloader(int page, std::function<void()> reload) {
  if (reload)
    d_->reloaders.insert(page, std::move(reload));
  else
    d_->reloaders.remove(page);
}

void MainWindow::setPageOutput(int page, PageOutput output) {
  d_->outputs.insert(page, std::move(output));
  // Re-running showPage on the page already shown only refreshes the items' enabled state; the
  // page is not left, because showPage leaves a page only when the index changes.
  if (page == currentPage()) showPage(page);
}

void MainWindow::reloadCurrentPage(std::initializer_list<int> pages) {
  const int current = currentPage();
  // An empty list means any page. For example, pages {3, 4} with page 5 shown returns without
  // reloading.
  if (pages.size() > 0 && std::find(pages.begin(), pages.end(), current) == pages.end()) return;
  if (const auto reload = d_->reloaders.value(current)) reload();
}

void MainWindow::setRecordNavigator(RecordNavigator navigator) {
  // Drops the old model's connections first, so a model from a page no longer shown cannot
  // re-enable the buttons.
  for (const QMetaObject::Connection& c : std::as_const(d_->navigatorWatch)) disconnect(c);
  d_->navigatorWatch.clear();
  d_->navigator = std::move(navigator);
  // model is a QPointer, so a missing or already deleted model is null and nothing is watched.
  if (QAbstractItemModel* model = d_->navigator.model) {
    // A search, reload or deletion changes the rows while the page is shown.
    const auto update = [this] { updateRecordButtons(); };
    d_->navigatorWatch << connect(model, &QAbstractItemModel::modelReset, this, update)
                       << connect(model, &QAbstractItemModel::rowsInserted, this, update)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, update)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, update);
  }
  // Sets the buttons at once for the new list, or disables them for an empty navigator.
  updateRecordButtons();
}

// The buttons are usable only where they can move something: a list of the
// page shown that has rows.
void MainWindow::updateRecordButtons() {
  const RecordNavigator& nav = d_->navigator;
  // All three functions must be set and the list must have rows; a navigator without functions (as
  // leavePage sets) disables the buttons.
  setRecordButtonsEnabled(nav.count && nav.current && nav.moveTo && nav.count() > 0);
}

// -2 first, -1 previous, 1 next, 2 last.
void MainWindow::moveRecord(int step) {
  const RecordNavigator& nav = d_->navigator;
  if (!nav.count || !nav.current || !nav.moveTo) return;
  const int count = nav.count();
  if (count <= 0) return;
  const int current = nav.current();
  // The end messages come only for single steps. First and last at an end just move to the same
  // row again.
  if (step == -1 && current <= 0) {
    prompt_.message(QStringLiteral("已到第一个记录"));
    return;
  }
  if (step == 1 && current >= count - 1) {
    prompt_.message(QStringLiteral("已到最后一个记录"));
    return;
  }
  // Example: with count 10 and current 3, step 1 gives 4 and step 2 gives 9. The clamp keeps the
  // target inside 0 to count-1.
  const int target = step == -2 ? 0 : step == 2 ? count - 1 : current + step;
  nav.moveTo(std::clamp(target, 0, count - 1));
}

void MainWindow::setMusicMark(const QString& caption) {
  // An empty caption unchecks all three items.
  for (const QString& c : kMusicItems) menuAction(c)->setChecked(c == caption);
}

OperationRouter& MainWindow::operations() { return d_->router; }

// Returns what the router's run returns for the operation.
bool MainWindow::runOperation(const QString& operation) { return d_->router.run(operation); }

// ---------------------------------------------------------------------------
// Start-up and login

void MainWindow::setSchoolName(const QString& name) {
  // The window title is rebuilt from the label's text, so it matches what setHistoryMode later
  // reads. The main screen is laid out again because the heading's size changes with the name.
  d_->schoolLabel->setText(name);
  d_->schoolHeading->setText(name + QStringLiteral("校务管理系统"));
  d_->schoolHeading->adjustSize();
  setWindowTitle(d_->schoolLabel->text() + QStringLiteral("校务管理系统"));
  layoutMainScreenIfShown();
}

// Repeated calls do not stack: items hidden last time are shown first, and an empty item stops
// there with the current data.
void MainWindow::setHistoryMode(const QString& item) {
  const QString title = d_->schoolLabel->text() + QStringLiteral("校务管理系统");
  setWindowTitle(item.isEmpty() ? title : title + QStringLiteral("-----") + item);
  if (QAction* a = menuAction(QStringLiteral("历史资料")))
    a->setText(item.isEmpty() ? QStringLiteral("历史资料") : QStringLiteral("返回当前"));
  for (QAction* a : std::as_const(d_->historyHidden)) a->setVisible(true);
  d_->historyHidden.clear();
  if (item.isEmpty()) return;
  const auto hide = [this](QAction* a) {
    // Only visible items are hidden and recorded, so items that login rules hid stay hidden after
    // the return.
    if (a && a->isVisible()) {
      a->setVisible(false);
      d_->historyHidden << a;
    }
  };
  for (const QString& op : historyHiddenOperations()) hide(menuAction(op));
  // Toolbar buttons are matched by the operation they run, not by their caption.
  for (const ToolButtonEntry& e : toolbarLayout())
    if (historyHiddenOperations().contains(e.operation)) hide(d_->toolActions.value(e.caption));
}

QString MainWindow::schoolLabelText() const { return d_->schoolLabel->text(); }

void MainWindow::setStatusText(int part, const QString& text) {
  // Parts outside 1 to 3 are ignored; statusText returns an empty string for them.
  if (part >= 1 && part <= 3) d_->status[part - 1]->setText(text);
}

QString MainWindow::statusText(int part) const {
  return part >= 1 && part <= 3 ? d_->status[part - 1]->text() : QString();
}

void MainWindow::showWelcome(bool withSchoolName) {
  setStatusText(3, welcomeLine(withSchoolName ? schoolLabelText() : QString(), QDate::currentDate()));
}

void MainWindow::setFloatingMenuState(bool presentationOn) {
  menuAction(kShowFloating)->setEnabled(!presentationOn);
  menuAction(kHideFloating)->setEnabled(presentationOn);
}

// Called after each login, so every field and rule is set again for the new user.
void MainWindow::applyLogin() {
  const LoggedInUser& u = state_.user;
  setStatusText(1, u.name);
  d_->userLabels.value(QStringLiteral("权限标签"))->setText(u.levelText);
  d_->userLabels.value(QStringLiteral("处室标签"))->setText(u.office);
  d_->userLabels.value(QStringLiteral("年级标签"))->setText(u.gradeList);
  d_->userLabels.value(QStringLiteral("班级标签"))->setText(u.classList);
  d_->userLabels.value(QStringLiteral("班级号标签"))->setText(u.classIdList);
  d_->userLabels.value(QStringLiteral("班主任标签"))->setText(u.classTutor);

  // The log switch is read again for this user, and its menu caption follows the value read.
  readLogSwitch(state_);
  menuAction(kLogSwitch)->setText(logSwitchCaption(state_.operationLogOn));

  applyMenuRules();

  // The item and its separator show only when the library file exists in the local path.
  const bool recruitment = QFileInfo::exists(state_.localPath(QStringLiteral("Recruitment.dll")));
  menuAction(kRecruitment)->setVisible(recruitment);
  if (d_->recruitmentSeparator) d_->recruitmentSeparator->setVisible(recruitment);
}

// Level rules are applied first and office hiding after, so an office can hide what the level
// rules showed.
void MainWindow::applyMenuRules() {
  // Returns null for a caption with no action; both loops below skip null.
  auto actionOf = [this](const MenuTarget& t) {
    return t.where == MenuTarget::Where::Menu ? menuAction(t.caption) : toolButton(t.caption);
  };
  // Puts back each item the previous office hid to the visibility recorded before that office,
  // then forgets them.
  for (auto it = d_->officeHidden.cbegin(); it != d_->officeHidden.cend(); ++it) it.key()->setVisible(it.value());
  d_->officeHidden.clear();

  const bool tutor = !state_.user.classTutor.trimmed().isEmpty();
  for (const VisibilityChange& c : levelMenuChanges(state_.user.levelText, tutor))
    if (QAction* a = actionOf(c.target)) a->setVisible(c.visible);

  const QString hidden = readOfficeHiddenMenu(state_.db, state_.user.office);
  for (const MenuTarget& t : officeHiddenTargets(hidden)) {
    QAction* a = actionOf(t);
    if (!a) continue;
    // An item's prior visibility is recorded only the first time, so a target listed twice still
    // restores correctly.
    if (!d_->officeHidden.contains(a)) d_->officeHidden.insert(a, a->isVisible());
    a->setVisible(false);
  }
  // Runs after every visibility change so separators match the buttons left visible.
  tidyToolbarSeparators();
}

void MainWindow::tidyToolbarSeparators() {
  // A separator shows only between two groups that still have buttons, so a
  // user with few buttons sees no run of empty dividers.
  QAction* pending = nullptr;
  bool buttonSinceSeparator = false;
  // Example: for [A, sep1, sep2, B] with A and B visible, sep1 becomes pending after A, sep2 is
  // skipped because no button came between, and B shows sep1. Separators before the first visible
  // button or after the last stay hidden.
  for (QAction* a : d_->toolbar->actions()) {
    if (a->isSeparator()) {
      a->setVisible(false);
      if (buttonSinceSeparator) {
        pending = a;
        buttonSinceSeparator = false;
      }
    } else if (a->isVisible()) {
      if (pending) pending->setVisible(true);
      pending = nullptr;
      buttonSinceSeparator = true;
    }
  }
}

void MainWindow::restoreFloatingWindow() {
  // Opens the window only when the saved value is exactly "1"; a missing value leaves it closed.
  if (IniFile(state_.configIniPath()).read(QStringLiteral("FloatingWindow"), QStringLiteral("Presentation")) ==
      QStringLiteral("1"))
    openFloatingWindow();
}

// ---------------------------------------------------------------------------
// Pages

void MainWindow::returnToMainScreen() {
  // Read before the switch so pageLeft can name the page that was shown.
  const int previous = currentPage();
  setPrintEnabled(false);
  setExportEnabled(false);
  d_->toolActions.value(QStringLiteral("返回主界面"))->setEnabled(false);
  // No wage table stays checked on the main screen.
  markWageTable(0);
  // The index changes before leavePage, so leavePage sees page 0 and emits pageLeft only if a
  // working page was shown.
  d_->pages->setCurrentIndex(0);
  leavePage(previous);
  // Disabled again explicitly after leavePage, keeping the main screen's designed state.
  setRecordButtonsEnabled(false);
  setStatusText(2, mainScreenStatus());
  showWelcome(false);
  layoutMainScreenIfShown();
}

// What a page set in the window's shared state goes with it: its heading and
// its list for the record buttons here, the rest by the page's owner.
void MainWindow::leavePage(int previous) {
  // An empty navigator disconnects the old model and disables the record buttons.
  setRecordNavigator({});
  setHeading(QString());
  if (previous != currentPage()) emit pageLeft(previous);
}

QWidget* MainWindow::page(int index) const { return d_->pages->widget(index); }

int MainWindow::currentPage() const { return d_->pages->currentIndex(); }

void MainWindow::showPage(int index) {
  // An index outside 0 to kPageCount-1 is ignored.
  if (index < 0 || index >= kPageCount) return;
  const int previous = currentPage();
  d_->pages->setCurrentIndex(index);
  // Re-showing the page already shown keeps its heading and record list.
  if (previous != index) leavePage(previous);
  d_->toolActions.value(QStringLiteral("返回主界面"))->setEnabled(index != 0);
  const PageOutput output = d_->outputs.value(index);
  // Print items are enabled if either preview or print is registered; export needs its own
  // function.
  setPrintEnabled(bool(output.preview) || bool(output.print));
  setExportEnabled(bool(output.exportWorkbook));
  layoutMainScreenIfShown();
}

void MainWindow::setHeading(const QString& text) {
  d_->headingLabel->setText(text);
  d_->headingLabel->setVisible(!text.isEmpty());
}

QString MainWindow::heading() const { return d_->headingLabel->text(); }

void MainWindow::layoutMainScreenIfShown() {
  // Only page 0 is laid out by hand; other pages are left alone.
  if (d_->pages->currentIndex() != 0) return;
  // Only the menu bar is taken off the client height; toolbar and status heights go to
  // layoutMainScreen separately.
  const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : 0;
  const QSize client(width(), height() - menuHeight);
  const int toolbarHeight = d_->toolbar->isVisible() ? d_->toolbar->height() : 0;
  const int statusHeight = statusBar()->isVisible() ? statusBar()->height() : 0;
  // Sizes are refreshed first because the heading text or exit box may have changed.
  d_->schoolHeading->adjustSize();
  d_->exitBox->adjustSize();
  const MainScreenLayout l = layoutMainScreen(client, toolbarHeight, statusHeight, d_->banner->height(),
                                              d_->schoolHeading->size(), d_->exitBox->size());
  d_->background->setGeometry(l.background);
  d_->banner->setGeometry(l.banner);
  d_->schoolHeading->setGeometry(l.heading);
  d_->exitBox->setGeometry(l.exit);
  // Raised so the heading and exit box stay above the background and banner.
  d_->schoolHeading->raise();
  d_->exitBox->raise();
}

// ---------------------------------------------------------------------------
// Menus and toolbar

QAction* MainWindow::menuAction(const QString& caption) const { return d_->menuActions.value(caption); }

QMenu* MainWindow::menu(const QString& caption) const { return d_->menus.value(caption); }

QAction* MainWindow::toolButton(const QString& caption) const { return d_->toolActions.value(caption); }

QToolBar* MainWindow::toolBar() const { return d_->toolbar; }

void MainWindow::setPrintEnabled(bool enabled) {
  // The menu uses "打印" while the toolbar button is "打印当前内容"; both are set together.
  menuAction(QStringLiteral("打印"))->setEnabled(enabled);
  menuAction(QStringLiteral("打印预览"))->setEnabled(enabled);
  toolButton(QStringLiteral("打印预览"))->setEnabled(enabled);
  toolButton(QStringLiteral("打印当前内容"))->setEnabled(enabled);
}

void MainWindow::setRecordButtonsEnabled(bool enabled) {
  for (const QString& c : kRecordButtons) toolButton(c)->setEnabled(enabled);
}

void MainWindow::setExportEnabled(bool enabled) { toolButton(QStringLiteral("导出到Excel"))->setEnabled(enabled); }

int MainWindow::markedWageTable() const {
  // Returns the first checked table from 1 to 5, or 0 when none is checked.
  for (int t = 1; t <= 5; ++t)
    if (menuAction(wageMenuCaption(t))->isChecked()) return t;
  return 0;
}

void MainWindow::markWageTable(int table) {
  // A table of 0 matches no t, so every mark is cleared; menu and pop-up items always change
  // together.
  for (int t = 1; t <= 5; ++t) {
    menuAction(wageMenuCaption(t))->setChecked(t == table);
    menuAction(wagePopupCaption(t))->setChecked(t == table);
  }
}

// ---------------------------------------------------------------------------
// Floating window

FloatingWindow* MainWindow::floatingWindow() const { return d_->floating; }

void MainWindow::showFloatingWindow() {
  // The setting is saved first, so the next start opens the window through restoreFloatingWindow.
  IniFile(state_.configIniPath()).write(QStringLiteral("FloatingWindow"), QStringLiteral("Presentation"),
                                        QStringLiteral("1"));
  setFloatingMenuState(true);
  // Creates the window when none exists, or shows an existing hidden one and refreshes its tray.
  if (!d_->floating) {
    openFloatingWindow();
  } else if (!d_->floating->isVisible()) {
    d_->floating->show();
    d_->floating->stopTrayAnimation();
    d_->floating->updateTray();
  }
}

void MainWindow::hideFloatingWindow() {
  // Saves "0" so the next start does not open the window.
  IniFile(state_.configIniPath()).write(QStringLiteral("FloatingWindow"), QStringLiteral("Presentation"),
                                        QStringLiteral("0"));
  setFloatingMenuState(false);
  destroyFloatingWindow();
}

void MainWindow::openFloatingWindow() {
  // At most one floating window exists at a time.
  if (d_->floating) return;
  auto* f = new FloatingWindow(state_, prompt_, this);
  d_->floating = f;
  connect(f, &FloatingWindow::operationRequested, this, [this](const QString& op) { runOperation(op); });
  connect(f, &FloatingWindow::exitConfirmed, this, &MainWindow::exitConfirmed);
  // Unlike hideFloatingWindow, nothing is written to the ini file.
  connect(f, &FloatingWindow::destroyRequested, this, [this] {
    // Only the menu items change; the saved setting stays for the next start.
    setFloatingMenuState(false);
    destroyFloatingWindow();
  });
  f->placeOnScreen();
  f->show();
  f->updateTray();
}

void MainWindow::destroyFloatingWindow() {
  if (!d_->floating) return;
  FloatingWindow* f = d_->floating;
  // Cleared before deletion, so a nested call returns at the guard; deleteLater defers the
  // deletion until control returns to the event loop.
  d_->floating = nullptr;
  f->trayIcon()->hide();
  f->hide();
  f->deleteLater();
}

BackgroundMusic& MainWindow::music() { return *d_->music; }

// ---------------------------------------------------------------------------
// Events

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close event is always ignored. With a floating window the main window only hides; while
  // analysisRunning is set nothing happens; otherwise the exitRequested receiver decides.
  event->ignore();
  if (d_->floating) {
    // The floating window and its tray icon bring the window back.
    hide();
    return;
  }
  if (state_.analysisRunning) return;
  emit exitRequested();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Below 800×600 the window is enlarged and the method returns; that resize delivers another
  // resizeEvent, which then does the layout.
  if (width() < 800 || height() < 600) {
    resize(std::max(width(), 800), std::max(height(), 600));
    return;
  }
  layoutMainScreenIfShown();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  layoutMainScreenIfShown();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The main screen is laid out again whenever the window becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) layoutMainScreenIfShown();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Entering the exit box turns the label red. Releasing a mouse button over it emits
  // exitRequested and consumes the event; every other event goes on to QMainWindow.
  if (watched == d_->exitBox) {
    if (event->type() == QEvent::Enter) {
      setExitLabelColor(d_->exitLabel, QColor(255, 0, 0));
    } else if (event->type() == QEvent::MouseButtonRelease) {
      emit exitRequested();
      return true;
    }
  } else if (watched == d_->background && event->type() == QEvent::Enter) {
    setExitLabelColor(d_->exitLabel, QColor(255, 255, 255));
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace sa::core
