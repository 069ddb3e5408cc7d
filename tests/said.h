// What the tool says, as the tests expect it: each message, the usage text
// and the help taken from the tool's own table of texts (src/messages.h),
// one function per message, so that a test names the message it expects
// and rewording one is one edit. The texts have line feeds, as Linux prints
// them; on Windows and DOS each goes out as CR LF.
#ifndef KALDOR_TESTS_SAID_H
#define KALDOR_TESTS_SAID_H

#include <string>
#include <string_view>

#include "messages.h"

namespace kaldor {

/// `message` with `detail` in its placeholder.
inline std::string Said(Message message, std::string_view detail = {}) {
  std::string text(MessageText(message));
  const std::size_t at = text.find(kPlaceholder);
  if (at != std::string::npos) text.replace(at, 1, detail);
  return text;
}

inline std::string BadMode(std::string_view letter) { return Said(Message::kBadMode, letter); }
inline std::string NoSuchFile(std::string_view name) { return Said(Message::kNoSuchFile, name); }
inline std::string AccessDenied(std::string_view name) { return Said(Message::kAccessDenied, name); }
inline std::string ProblemOpening() { return Said(Message::kProblemOpening); }
inline std::string BadField(std::string_view argument) { return Said(Message::kBadField, argument); }
inline std::string ProblemWriting(std::string_view name) { return Said(Message::kProblemWriting, name); }
inline std::string LineTooLong() { return Said(Message::kLineTooLong); }
inline std::string TooOld() { return Said(Message::kTooOld); }

/// The usage text, up to and with "Program name = KALDOR" and its line feed.
inline const std::string kUsageText = [] {
  std::string text;
  for (const std::string_view line : kUsageLines) text.append(line).append("\n");
  return text;
}();

}  // namespace kaldor

#endif  // KALDOR_TESTS_SAID_H
