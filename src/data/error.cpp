/*
 * Words an error's text from its parts and keeps the parts beside it, so a handler can show the
 * whole or ask for one piece.
 */
#include "data/error.h"

#include <utility>

namespace rozurazi {

namespace {

std::string MessageOf(const std::string& operation, const std::string& path, const std::string& reason) {
  std::string message = operation;
  if (!path.empty()) message += (message.empty() ? "\"" : " \"") + path + "\"";
  if (!reason.empty()) message += (message.empty() ? "" : ": ") + reason;
  return message;
}

}  // namespace

// The base is built before the members, so the message is worded from the parameters before they
// are moved from.
Error::Error(std::string operation, std::string path, std::string reason)
    : std::runtime_error(MessageOf(operation, path, reason)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

Error::Error(const std::string& message, std::string operation, std::string path, std::string reason)
    : std::runtime_error(message),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

}  // namespace rozurazi
