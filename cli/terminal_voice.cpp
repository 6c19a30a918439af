/*
 * Rewrites messages worded for a window as single terminal lines. TerminalWords recognises a
 * message by its exact text, drops the file's name and the sentence forms, and Diagnostic puts the
 * program and the quoted file in front. A message whose wording changes elsewhere no longer
 * matches its case here and falls through to a more general one. Nothing is kept between calls.
 */
#include "cli/terminal_voice.h"

#include "core/naming_rules.h"
#include "core/tail_layout.h"

namespace quorvel::cli {
namespace {

constexpr std::string_view kProgram = "quorvel-cli: ";
// Longer names are said by their length: a message echoes a name, never a page of it.
constexpr std::size_t kLongestEchoedName = 255;

// Takes an unsigned byte, so bytes from 0x80 up, as in UTF-8 text, do not count as control bytes.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

bool NeedsQuotes(std::string_view text) {
  if (text.empty())
    return true;
  for (const unsigned char c : text) {
    if (IsControl(c) || c == ' ' || c == '\'' || c == '"')
      return true;
  }
  return false;
}

// Changes ASCII letters only, whatever the locale.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The window's sentences joined as clauses: each ". " that ends one becomes "; " and the next
// begins in lower case; the last stop goes.
std::string AsClauses(std::string_view text) {
  std::string words(text);
  if (words.ends_with('.'))
    words.pop_back();
  // For example, "Is in use. Try again." becomes "Is in use; try again". The search resumes at the
  // replacement, which can't match again, so the loop ends.
  for (std::size_t at = words.find(". "); at != std::string::npos; at = words.find(". ", at)) {
    words.replace(at, 2, "; ");
    if (at + 2 < words.size())
      words[at + 2] = Lower(words[at + 2]);
  }
  return words;
}

}  // namespace

std::string Quoted(std::string_view text) {
  if (!NeedsQuotes(text))
    return std::string(text);
  constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "'";
  for (const char c : text) {
    // Unsigned, because a negative char would give a negative index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else if (IsControl(byte)) {
      ((quoted += "'$'\\x") += kHex[byte >> 4]) += kHex[byte & 0xf];
      // Ends the $'...' part and reopens plain quotes: a, newline, b becomes 'a'$'\x0a''b'.
      quoted += "''";
    } else {
      quoted += c;
    }
  }
  return quoted += '\'';
}

std::string NameInMessage(std::string_view name) {
  // A name of 255 bytes is still echoed; one of 256 is given by its length.
  if (name.size() > kLongestEchoedName)
    return "a name of " + std::to_string(name.size()) + " bytes";
  return Quoted(name);
}

std::string Diagnostic(std::string_view file, std::string_view message) {
  std::string line(kProgram);
  ((line += Quoted(file)) += ": ") += message;
  return line += '\n';
}

std::string Diagnostic(std::string_view message) {
  std::string line(kProgram);
  (line += message) += '\n';
  return line;
}

std::string TerminalWords(std::string_view path, std::string_view text,
                          std::string_view nameField) {
  const std::string aboutFile = "The file " + std::string(path) + " ";
  const std::string aboutSave = "A save of the file " + std::string(path) + " ";
  // This one message covers several causes, so the cause is worked out again from the name: too
  // long to examine, valid but overflowing the count, or against the rules.
  if (text == "The string " + std::string(nameField) + " is wrong.") {
    if (nameField.size() > static_cast<std::size_t>(kMostBytesExamined))
      return NameInMessage(nameField) + " is too long to be a jam name";
    if (IsValidJamName(nameField))
      return NameInMessage(nameField) + " would make the names too long to count";
    return NameInMessage(nameField) + " does not obey the naming rules";
  }
  // Must precede the next test, whose prefix this message also has.
  if (text == aboutFile + "is't a track file.")
    return "is not a track file";
  if (text.starts_with(aboutFile))
    return AsClauses(text.substr(aboutFile.size()));
  if (text.starts_with(aboutSave))
    return "a save of it " + AsClauses(text.substr(aboutSave.size()));
  std::string words = AsClauses(text);
  // Only here can the text begin a sentence; the cases above have cut its start off.
  if (!words.empty())
    words[0] = Lower(words[0]);
  return words;
}

}  // namespace quorvel::cli
