#pragma once
// The update check of the application: fetches the school's update list and,
// when it names a newer version, writes out the updater with the archive's
// address inside, logs out, starts the updater and ends the application.
// Silent by design: the splash hint and the menu item's state are all it shows.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

#include "app/core/app_state.h"
#include "app/update/update_list.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace sa::update {

// What the check needs from the running application.
struct CheckHooks {
  std::function<void(const QString&)> splashHint;  // sets the splash's hint if it still exists
  std::function<void(bool)> setMenuEnabled;        // "软件升级"
  std::function<void()> stopTimer;                 // 时钟_更新
  std::function<QString()> mainWindowTitle;
  std::function<bool()> busy;                      // a long operation runs
  // Starts a program without waiting; the default starts it detached.
  std::function<bool(const QString& program, const QString& folder)> startProgram;
  std::function<void()> endApplication;            // after the logout
};

enum class CheckOutcome { NoValidList, UpToDate, WriteFailed, Busy, HandedOver };

class UpdateCheck : public QObject {
  Q_OBJECT
 public:
  UpdateCheck(core::AppState& state, QByteArray updaterImage, CheckHooks hooks, QObject* parent = nullptr);
  ~UpdateCheck() override;

  // The list must arrive within this time (the check runs at start-up).
  void setFetchTimeout(int ms) { fetchMs_ = ms; }

  // Starts a check; the answer comes by checked(). A check already running is
  // not started twice.
  void check();
  bool running() const;
  // Why the last check found no valid list ("" when it did).
  QString failure() const { return failure_; }

  static QString updaterFileName() { return QStringLiteral("软件升级.exe"); }

 signals:
  void checked(sa::update::CheckOutcome outcome);

 private:
  void listArrived();
  CheckOutcome handOver(const UpdateList& list);
  bool writeUpdateIni(const UpdateList& list);
  bool writeUpdater(const QString& path, const QString& zipAddress);
  void writeShortcut(const QString& updaterPath);
  void finish(CheckOutcome outcome);

  core::AppState& state_;
  QByteArray image_;
  CheckHooks hooks_;
  QNetworkAccessManager* net_;
  QPointer<QNetworkReply> reply_;
  QTimer* deadline_;
  int fetchMs_ = 5000;
  bool overflow_ = false;
  QString failure_;
};

}  // namespace sa::update
