#pragma once
// The page "毕业升级" of the change dialog: the graduation date, the two
// backup choices and, side by side, each standard class that moves up with
// the name it will have. The dialog's OK button runs the graduation.
#include <QWidget>

#include "app/db/connection.h"
#include "app/students/graduation_service.h"

class QCheckBox;
class QDateEdit;
class QListWidget;

namespace sa::students {

class GraduationPage : public QWidget {
  Q_OBJECT
 public:
  explicit GraduationPage(QWidget* parent = nullptr);

  // Fills the two lists; false when 班级表 cannot be read or holds no
  // standard class that moves up (the caller tells the user).
  bool load(db::Connection& db);
  StandardGraduation choices() const;

 private:
  QDateEdit* date_ = nullptr;
  QCheckBox* backupPupils_ = nullptr;
  QCheckBox* backupSheets_ = nullptr;
  QListWidget* before_ = nullptr;
  QListWidget* after_ = nullptr;
};

}  // namespace sa::students
