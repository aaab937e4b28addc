#pragma once
// Making the test server fail on purpose: stopping and starting it, killing it
// outright, or killing one connection while it works. Needs the server of
// scripts/test.sh, whose data folder SA_TEST_DB_DIR names.
#include <QString>
#include <chrono>
#include <functional>

#include "app/db/connection.h"

namespace sa::test {

// The test server's data folder; "" when the tests do not run through scripts/test.sh.
QString testServerDir();

// "scripts/db.sh <command> <folder>" ("start" or "stop"); true when it succeeded.
bool controlTestServer(const char* command);

enum class Death { Client, Server };

// Runs `work` on a connection of its own and, after `delay`, kills that
// connection (Client) or the whole server with kill -9 (Server, which is then
// started again). What `work` returned.
bool dieDuring(Death death, std::chrono::milliseconds delay, const std::function<bool(db::Connection&)>& work);

}  // namespace sa::test
