/*
 * Builds the modal batch photo import window and drives one run of importPhotos from it. build
 * lays out six numbered steps and a monitor made of a log box, a picture and a key label, and
 * wires the controls; choosing a grade refills the class box. start reads the controls into a
 * PhotoImportRequest and hands importPhotos a set of PhotoImportEvents whose callbacks lock the
 * inputs, set the title, append to the log and show each picture, each pumping the event loop so
 * the window repaints during the synchronous run. While busy_ is set, closing is refused; a
 * double-click on the log copies the whole log text.
 */
#include "app/students/photo_import_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace sa::students {

namespace {

// The picture label's fixed size; showPicture decodes each photo to fit inside it less 4 pixels
// each way.
constexpr QSize kPictureSize(132, 168);

// Sets the object name from UTF-8 text and returns the same pointer, so creating, naming and
// assigning a widget fit in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

}  // namespace

PhotoImportWindow::PhotoImportWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent)
    : QDialog(parent), state_(state), prompt_(prompt) {
  setObjectName(QStringLiteral("学生照片批量导入窗口"));
  setWindowTitle(kPhotoImportTitle);
  setModal(true);
  build();
  gradeBox_->addItems(photoImportGrades(state_.db));
  // addItems makes the first grade current, which fires fillClasses; resetting to -1 fires it
  // again and empties the class box, so the user must pick a grade first.
  gradeBox_->setCurrentIndex(-1);
}

void PhotoImportWindow::build() {
  auto* steps = new QGroupBox(QStringLiteral("导入设置"), this);
  auto* grid = new QGridLayout(steps);
  int row = 0;
  auto step = [&](const char* caption) {
    // Each caption spans both columns; row advances so the control added next lands below it.
    grid->addWidget(new QLabel(QString::fromUtf8(caption), steps), row++, 0, 1, 2);
  };

  step("1、选择年级");
  gradeBox_ = named(new QComboBox(steps), "照片导入年级组合框");
  grid->addWidget(gradeBox_, row++, 0, 1, 2);
  step("2、选择班级");
  classBox_ = named(new QComboBox(steps), "照片导入班级组合框");
  grid->addWidget(classBox_, row++, 0, 1, 2);
  step("3、选择照片文件夹");
  folderBox_ = named(new QLineEdit(steps), "浏览地址编辑框");
  browseButton_ = named(new QPushButton(QStringLiteral("浏览..."), steps), "浏览按钮");
  grid->addWidget(folderBox_, row, 0);
  grid->addWidget(browseButton_, row++, 1);
  step("4、选择照片命名方式");
  byName_ = named(new QRadioButton(QStringLiteral("学生姓名"), steps), "姓名单选框");
  byNumber_ = named(new QRadioButton(QStringLiteral("身份证号"), steps), "身份证单选框");
  byName_->setChecked(true);
  grid->addWidget(byName_, row, 0);
  grid->addWidget(byNumber_, row++, 1);
  step("5、图片类型");
  jpgBox_ = named(new QCheckBox(QStringLiteral("JPG"), steps), "选择框_jpg");
  gifBox_ = named(new QCheckBox(QStringLiteral("GIF"), steps), "选择框_gif");
  jpgBox_->setChecked(true);
  grid->addWidget(jpgBox_, row, 0);
  grid->addWidget(gifBox_, row++, 1);
  step("6、");
  startButton_ = named(new QPushButton(QStringLiteral("开始批量执行"), steps), "执行按钮");
  grid->addWidget(startButton_, row++, 0, 1, 2);
  // The stretch row after the last step keeps the steps packed at the top when the window grows.
  grid->setRowStretch(row, 1);

  auto* monitor = new QGroupBox(QStringLiteral("照片导入监视"), this);
  auto* mon = new QHBoxLayout(monitor);
  logBox_ = named(new QPlainTextEdit(monitor), "照片地址编辑框");
  logBox_->setReadOnly(true);
  logBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Double-clicks on the viewport reach eventFilter, which copies the log instead of letting the
  // box select a word.
  logBox_->viewport()->installEventFilter(this);
  auto* side = new QVBoxLayout;
  picture_ = named(new QLabel(monitor), "图片框1");
  picture_->setFixedSize(kPictureSize);
  picture_->setFrameShape(QFrame::Box);
  picture_->setAlignment(Qt::AlignCenter);
  keyLabel_ = named(new QLabel(monitor), "透明标签1");
  keyLabel_->setAlignment(Qt::AlignCenter);
  keyLabel_->setAttribute(Qt::WA_TranslucentBackground);
  side->addWidget(picture_);
  side->addWidget(keyLabel_);
  side->addStretch(1);
  mon->addWidget(logBox_, 1);
  mon->addLayout(side);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(steps);
  layout->addWidget(monitor, 1);
  resize(760, 440);

  connect(gradeBox_, &QComboBox::currentIndexChanged, this, [this] { fillClasses(); });
  connect(browseButton_, &QPushButton::clicked, this, &PhotoImportWindow::browse);
  // Exactly one type is checked: either box sets the other to the opposite.
  connect(jpgBox_, &QCheckBox::toggled, this, [this](bool on) {
    // The blocker keeps the other box's toggled handler from firing and setting this box back,
    // which would flip the pair again.
    const QSignalBlocker block(gifBox_);
    gifBox_->setChecked(!on);
  });
  connect(gifBox_, &QCheckBox::toggled, this, [this](bool on) {
    const QSignalBlocker block(jpgBox_);
    jpgBox_->setChecked(!on);
  });
  connect(startButton_, &QPushButton::clicked, this, &PhotoImportWindow::start);
}

void PhotoImportWindow::fillClasses() {
  classBox_->clear();
  // With no grade chosen the class box stays empty.
  if (gradeBox_->currentIndex() < 0) return;
  // kWholeGrade is always the first entry, ahead of the grade's classes.
  classBox_->addItem(kWholeGrade);
  classBox_->addItems(photoImportClasses(state_.db, gradeBox_->currentText()));
  // No class is preselected, so start sends an empty class until one is chosen.
  classBox_->setCurrentIndex(-1);
}

void PhotoImportWindow::browse() {
  const QString folder = prompt_.chooseFolder(QStringLiteral("请选择存放学生照片的文件夹"), folderBox_->text());
  // A cancelled dialog gives an empty path, and the typed folder is kept.
  if (!folder.isEmpty()) folderBox_->setText(folder);
}

void PhotoImportWindow::setInputsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{gradeBox_, classBox_, browseButton_, folderBox_, byName_,
                                                     byNumber_, jpgBox_, gifBox_, startButton_})
    w->setEnabled(enabled);
}

void PhotoImportWindow::appendLog(const QString& text) {
  log_ += text;
  // The box shows plain line breaks; the copy keeps "\r\n".
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor end(logBox_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(shown);
  // Scrolls to the bottom so the newest line stays in view.
  logBox_->verticalScrollBar()->setValue(logBox_->verticalScrollBar()->maximum());
}

void PhotoImportWindow::showPicture(const QString& key, const QByteArray& bytes) {
  keyLabel_->setText(key);
  // QBuffer takes a non-const QByteArray pointer, hence the local copy of the caller's bytes.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Decoding straight at the shown size keeps a run of large photos quick.
  const QSize full = reader.size();
  if (full.isValid())
    reader.setScaledSize(full.scaled(kPictureSize - QSize(4, 4), Qt::KeepAspectRatio));
  const QImage image = reader.read();
  // Bytes that do not decode leave the picture blank while the key label still shows the key.
  if (image.isNull())
    picture_->clear();
  else
    picture_->setPixmap(QPixmap::fromImage(image));
}

void PhotoImportWindow::start() {
  PhotoImportRequest request;
  // An unselected combo sends an empty text rather than whatever text the box displays.
  request.grade = gradeBox_->currentIndex() >= 0 ? gradeBox_->currentText() : QString();
  request.classEntry = classBox_->currentIndex() >= 0 ? classBox_->currentText() : QString();
  request.folder = folderBox_->text().trimmed();
  request.key = byNumber_->isChecked() ? PhotoKey::StudentNumber : PhotoKey::Name;
  request.type = gifBox_->isChecked() ? PhotoType::Gif : PhotoType::Jpg;

  PhotoImportEvents events;
  events.started = [this] {
    setInputsEnabled(false);
    busy_ = true;
  };
  events.title = [this](const QString& t) {
    setWindowTitle(t);
    // processEvents lets the title, log and picture repaint during the synchronous run; it also
    // delivers user input, which is why started locks the inputs and sets busy_.
    QCoreApplication::processEvents();
  };
  events.clearLog = [this] {
    log_.clear();
    logBox_->clear();
  };
  events.log = [this](const QString& t) {
    appendLog(t);
    QCoreApplication::processEvents();
  };
  events.showing = [this](const QString&, const QString& key, const QByteArray& bytes) {
    showPicture(key, bytes);
    QCoreApplication::processEvents();
  };
  last_ = importPhotos(state_.db, prompt_, request, events);
  if (!last_.ran) return;
  // stored_ only ever turns on, so anythingStored reports any run since the window opened that
  // stored at least one photo.
  if (last_.succeeded > 0) stored_ = true;
  picture_->clear();
  keyLabel_->setText(QStringLiteral("处理完毕"));
  setInputsEnabled(true);
  busy_ = false;
  setWindowTitle(kPhotoImportTitle);
}

// Shared by reject, which Escape reaches, and closeEvent, which the title-bar close reaches, so
// both ways out are refused during a run.
bool PhotoImportWindow::refuseWhileBusy() {
  if (!busy_) return false;
  prompt_.message(QStringLiteral("正在处理，不能关闭！"));
  return true;
}

void PhotoImportWindow::reject() {
  if (refuseWhileBusy()) return;
  QDialog::reject();
}

void PhotoImportWindow::closeEvent(QCloseEvent* event) {
  if (refuseWhileBusy()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

bool PhotoImportWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only double-clicks on the log's viewport are taken; returning true keeps the box from handling
  // them itself.
  if (watched == logBox_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // log_ keeps the "\r\n" line ends that the box display drops.
    QApplication::clipboard()->setText(log_);
    prompt_.message(QStringLiteral("执行结果信息已被复制，请粘贴到文本文件查看。"), QStringLiteral("提示"),
                    ui::Icon::Information);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace sa::students
