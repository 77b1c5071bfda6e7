/*
 * Tests for edit_sections, which applies a set of rules (log_config_rules or client_config_rules)
 * to a text of sections and key=value lines, answering the new text or nullopt when nothing must
 * change. Sections and keys match without regard to case or surrounding blanks, and only the first
 * matching section and key count. Wrong values are replaced in place, missing keys go right below
 * the header, and missing sections are appended at the end, all in the text's own line ending.
 */
#include "game/section_edit.h"

#include <gtest/gtest.h>

namespace vantrel::game {
namespace {

// The full text the log rules give an empty input: three sections of five keys each.
constexpr const char* kFullLogConfig =
    "[Power]\nLogLevel=1\nFilePrinting=True\nConsolePrinting=False\nScreenPrinting=False\nVerbose=True\n"
    "[Decks]\nLogLevel=1\nFilePrinting=True\nConsolePrinting=False\nScreenPrinting=False\nVerbose=False\n"
    "[LoadingScreen]\nLogLevel=1\nFilePrinting=True\nConsolePrinting=False\nScreenPrinting=False\nVerbose="
    "False\n";

// With these two sections present and holding only these keys, nothing in them needs to change.
constexpr const char* kDecksAndLoading =
    "[Decks]\nLogLevel=1\nFilePrinting=True\n[LoadingScreen]\nLogLevel=1\nFilePrinting=True\n";

struct EditCase {
  const char* name;
  std::string before;
  std::optional<std::string> after;  // nullopt: nothing to change
  friend void PrintTo(const EditCase& value, std::ostream* out) { *out << value.name; }
};

class LogConfigEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(LogConfigEdit, GivesTheExpectedText) {
  EXPECT_EQ(edit_sections(GetParam().before, log_config_rules()), GetParam().after);
}

// Missing keys are placed under the header in reverse order; an indented header still ends the
// Power section, so Verbose below it does not count; a CRLF text without a final line end gets one
// before the edit; a line without "=" is no key, so LogLevel=1 goes above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogConfigEdit,
    ::testing::Values(
        EditCase{"empty_file_gets_all_three_sections", "", std::string(kFullLogConfig)},
        EditCase{"complete_file_is_left_alone", kFullLogConfig, std::nullopt},
        EditCase{
            "own_spelling_of_correct_lines_stays",
            "[power]\n  loglevel = 1 \nfileprinting= true\nverbose =TRUE\n" + std::string(kDecksAndLoading),
            std::nullopt},
        EditCase{"wrong_value_is_replaced_in_place",
                 "[Power]\nLogLevel=0\nFilePrinting=True\nVerbose=True\n" + std::string(kDecksAndLoading),
                 "[Power]\nLogLevel=1\nFilePrinting=True\nVerbose=True\n" + std::string(kDecksAndLoading)},
        EditCase{"missing_keys_go_under_the_header_in_reverse_order",
                 "[Power]\nLogLevel=1\n" + std::string(kDecksAndLoading),
                 "[Power]\nVerbose=True\nFilePrinting=True\nLogLevel=1\n" + std::string(kDecksAndLoading)},
        EditCase{
            "indented_header_ends_the_section",
            "[Power]\nLogLevel=1\nFilePrinting=True\n   "
            "[Decks]\nVerbose=True\nLogLevel=1\nFilePrinting=True\n"
            "[LoadingScreen]\nLogLevel=1\nFilePrinting=True\n",
            "[Power]\nVerbose=True\nLogLevel=1\nFilePrinting=True\n   [Decks]\nVerbose=True\nLogLevel=1\n"
            "FilePrinting=True\n[LoadingScreen]\nLogLevel=1\nFilePrinting=True\n"},
        EditCase{"crlf_text_stays_crlf",
                 "; "
                 "comment\r\n[Power]\r\nLogLevel=1\r\nFilePrinting=False\r\nVerbose=True\r\n[Decks]"
                 "\r\nLogLevel=1\r\n"
                 "FilePrinting=True\r\n[LoadingScreen]\r\nLogLevel=1\r\nFilePrinting=True",
                 "; "
                 "comment\r\n[Power]\r\nLogLevel=1\r\nFilePrinting=True\r\nVerbose=True\r\n[Decks]"
                 "\r\nLogLevel=1\r\n"
                 "FilePrinting=True\r\n[LoadingScreen]\r\nLogLevel=1\r\nFilePrinting=True\r\n"},
        EditCase{
            "foreign_sections_comments_and_blank_lines_stay",
            "# mine\n\n[Zone]\nLogLevel=0\n\n[Power]\nLogLevel=1\nFilePrinting=True\nVerbose=True\nOther=x\n",
            "# mine\n\n[Zone]\nLogLevel=0\n\n[Power]\nLogLevel=1\nFilePrinting=True\nVerbose=True\nOther=x\n"
            "[Decks]\nLogLevel=1\nFilePrinting=True\nConsolePrinting=False\nScreenPrinting=False\nVerbose="
            "False\n"
            "[LoadingScreen]\nLogLevel=1\nFilePrinting=True\nConsolePrinting=False\nScreenPrinting=False\n"
            "Verbose=False\n"},
        EditCase{"only_the_first_section_and_key_count",
                 "[Power]\nLogLevel=1\nLogLevel=0\nFilePrinting=True\nVerbose=True\n[Power]\nLogLevel=0\n" +
                     std::string(kDecksAndLoading),
                 std::nullopt},
        EditCase{"a_line_without_equals_is_no_key",
                 "[Power]\nLogLevel\nFilePrinting=True\nVerbose=True\n" + std::string(kDecksAndLoading),
                 "[Power]\nLogLevel=1\nLogLevel\nFilePrinting=True\nVerbose=True\n" +
                     std::string(kDecksAndLoading)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ClientConfigEdit, AddsOrEnforcesTheUnlimitedLogSize) {
  EXPECT_EQ(edit_sections("", client_config_rules()), "[Log]\nFileSizeLimit.Int=-1\n");
  // The text has no final line end, so CRLF is added before the appended section.
  EXPECT_EQ(edit_sections("[Config]\r\nVersion=3", client_config_rules()),
            "[Config]\r\nVersion=3\r\n[Log]\r\nFileSizeLimit.Int=-1\r\n");
  EXPECT_EQ(edit_sections("[Log]\nFileSizeLimit.Int=5000\n", client_config_rules()),
            "[Log]\nFileSizeLimit.Int=-1\n");
  // Lower case and blanks around "=" still match, so nothing changes.
  EXPECT_EQ(edit_sections("[log]\nfilesizelimit.int = -1\n", client_config_rules()), std::nullopt);
}

TEST(SectionEdit, EditingTwiceChangesNothingTheSecondTime) {
  // A second edit of any output finds nothing to change.
  for (const char* text : {"", "[Power]\nLogLevel=3\n", "x\r\n[Decks]\r\n"}) {
    const auto once = edit_sections(text, log_config_rules());
    ASSERT_TRUE(once) << text;
    EXPECT_EQ(edit_sections(*once, log_config_rules()), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace vantrel::game
