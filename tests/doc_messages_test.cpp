// The messages as the README, the manual and the guides quote them: every
// quoted sentence of theirs that reads as one of the tool's texts is one of
// the messages of the tool's table (its name, argument or letter any word),
// or a line of its help, so that rewording a message fails here at each place
// that quotes the old words; and each message is quoted in the manual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "messages.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sentences a document quotes: code spans and double quotes in
// Markdown; in the manual, the bold and bold-italic requests' texts (what
// .BI alternates is one text) and double quotes. A sentence here begins with
// a capital letter, has a blank in it and ends with a full stop.
std::vector<std::string> QuotedSentences(const fs::path& path) {
  const std::string text = ReadText(path);
  std::vector<std::string> quotes;
  const std::regex sentence(R"re(^[A-Z][^\n]* [^\n]*\.$)re");
  const auto keep = [&](const std::string& quote) {
    if (std::regex_match(quote, sentence)) quotes.push_back(quote);
  };
  if (path.extension() == ".md") {
    const std::regex spans(R"re(`([^`\n]+)`|"([^"\n]+)")re");
    for (std::sregex_iterator m(text.begin(), text.end(), spans), end; m != end; ++m)
      keep((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
    return quotes;
  }
  std::istringstream lines(text);
  const std::regex token(R"re("([^"]*)"|(\S+))re");
  for (std::string line; std::getline(lines, line);) {
    const bool bi = line.rfind(".BI ", 0) == 0 || line.rfind(".IB ", 0) == 0;
    const bool br = line.rfind(".BR ", 0) == 0 || line.rfind(".B ", 0) == 0;
    if (bi || br) {
      std::vector<std::string> tokens;
      const auto after_request = line.begin() + static_cast<std::ptrdiff_t>(line.find(' '));
      for (std::sregex_iterator m(after_request, line.end(), token), end; m != end; ++m)
        tokens.push_back((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
      std::string joined;
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (bi || i % 2 == 0) joined += tokens[i];  // .BR's roman parts are the sentence's own
      }
      keep(joined);
      continue;
    }
    const std::regex quoted(R"re("([^"]+)")re");
    for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) keep((*m)[1].str());
  }
  return quotes;
}

// `message` as a pattern: its placeholder any text without a blank, and
// whatever a batch job prints next right after it (the messages end with no
// line feed).
std::regex PatternOf(std::string_view message) {
  std::string pattern;
  for (const char c : message.substr(1)) {  // the line feed it begins with
    if (c == kPlaceholder) {
      pattern += R"re(\S+)re";
    } else {
      if (std::string_view(R"re(\^$.|?*+()[]{})re").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
  }
  return std::regex(pattern + R"re((\S.*)?)re");
}

bool IsAMessage(const std::string& quote) {
  for (const std::string_view message : kMessages) {
    if (std::regex_match(quote, PatternOf(message))) return true;
  }
  return false;
}

// A line of the help, as one system or another prints it.
bool IsALineOfTheHelp(const std::string& quote) {
  for (const std::string_view part : {kHelp, kHelpEnd, kHelpOnDos, kManualOnWindows}) {
    std::istringstream lines{std::string(part)};
    for (std::string line; std::getline(lines, line);) {
      if (line.find(quote) != std::string::npos) return true;
    }
  }
  return false;
}

std::vector<fs::path> Documents() {
  const fs::path top = KALDOR_SOURCE_DIR;
  std::vector<fs::path> documents = {top / "README.md", top / "doc" / "kaldor.1.in"};
  for (const auto& entry : fs::directory_iterator(top / "doc")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  }
  return documents;
}

TEST(DocMessages, EveryQuotedMessageIsOneTheToolPrints) {
  if (!fs::exists(fs::path(KALDOR_SOURCE_DIR) / "README.md"))
    GTEST_SKIP() << "the sources cannot be read from here: " << KALDOR_SOURCE_DIR;
  int quoted = 0;
  for (const fs::path& document : Documents()) {
    for (const std::string& quote : QuotedSentences(document)) {
      const bool known = IsAMessage(quote) || IsALineOfTheHelp(quote);
      quoted += known ? 1 : 0;
      EXPECT_TRUE(known) << document.filename().string() << " quotes a text the tool does not print: \""
                         << quote << "\"";
    }
  }
  EXPECT_GT(quoted, 0) << "no document quotes a message";
}

TEST(DocMessages, TheManualQuotesEachMessage) {
  const fs::path manual = fs::path(KALDOR_SOURCE_DIR) / "doc" / "kaldor.1.in";
  if (!fs::exists(manual)) GTEST_SKIP() << "the sources cannot be read from here: " << KALDOR_SOURCE_DIR;
  const std::vector<std::string> quotes = QuotedSentences(manual);
  for (const std::string_view message : kMessages) {
    const std::regex pattern = PatternOf(message);
    bool found = false;
    for (const std::string& quote : quotes) found = found || std::regex_match(quote, pattern);
    EXPECT_TRUE(found) << "the manual does not quote \"" << message.substr(1) << "\"";
  }
}

}  // namespace
}  // namespace kaldor
