#pragma once
// The school's offices and the menus hidden from their members (page 5).
// Every outcome is a text for the page's help label, not a message box.
#include <QList>
#include <QString>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::core {

struct OfficeRow {
  QString id;
  QString name;
  QString hiddenMenu;
};

class AccountOfficeService {
 public:
  AccountOfficeService(AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  static QString startHelp();
  // The menu names an office may hide, in the choice box's order.
  static QStringList menuChoices();

  bool load();
  const QList<OfficeRow>& rows() const { return rows_; }
  // The help label's text after the last operation.
  const QString& help() const { return help_; }

  // `row` is the selected row's index, -1 when none is selected.
  bool add(const QString& name);
  bool rename(int row, const QString& name);
  bool remove(int row);
  bool hideMenu(int row, const QString& menu);
  bool clearHidden(int row);

 private:
  bool allowed();
  bool isProtected(const QString& name) const;

  AppState& state_;
  ui::Prompt& prompt_;
  QList<OfficeRow> rows_;
  QString help_ = startHelp();
};

}  // namespace sa::core
