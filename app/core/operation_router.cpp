/*
 * Keeps one handler per operation name and runs it only after the user's level check and the
 * history-mode refusal both pass, calling beforeRun_ first.
 */
#include "app/core/operation_router.h"

#include "app/core/history_mode.h"
#include "app/core/levels.h"

namespace sa::core {

void OperationRouter::setHandler(const QString& operation, Handler handler) {
  if (handler)
    handlers_.insert(operation, std::move(handler));
  else
    handlers_.remove(operation);
}

// Returns true once both checks pass, even when no handler is registered for the operation.
bool OperationRouter::run(const QString& operation) {
  if (!checkOperationLevel(state_.user, operation, prompt_)) return false;
  if (!state_.historyItem.isEmpty() && historyHiddenOperations().contains(operation)) {
    prompt_.message(historyRefusalText());
    return false;
  }
  if (beforeRun_) beforeRun_(operation);
  // A copy, so a handler may replace itself while it runs.
  const Handler handler = handlers_.value(operation);
  if (handler) handler();
  return true;
}

}  // namespace sa::core
