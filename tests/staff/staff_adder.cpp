// A second workstation for the tests: adds staff members through the record
// service, on its own connection, as fast as it can.
//   sa_staff_adder COUNT NAMEPREFIX
// Exits 0 when every member was saved.
#include <QCoreApplication>
#include <cstdio>

#include "app/staff/staff_record_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/test_database.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) return 2;
  sa::db::Connection db;
  if (!db.open(sa::test::serverParams(QStringLiteral("didododederaz")))) return 3;
  sa::ui::ScriptedPrompt prompt;
  int failed = 0;
  for (int i = 1; i <= args[1].toInt(); ++i) {
    sa::staff::StaffRecord r;
    r.name = args[2] + QString::number(i);
    r.sex = QStringLiteral("男");
    if (sa::staff::addStaff(db, prompt, r).status != sa::staff::StaffSaveOutcome::Status::Saved) ++failed;
  }
  std::printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
