/*
 * Checks how an encoder's console output is read. One table pairs time strings with the hundredths
 * of a second ParseEncoderTime must return. A second table feeds output piece by piece into an
 * EncoderOutput, calls Finish, then asks for the input's duration, the progress reached and the
 * last line worth showing. Feeding each piece in order and finishing before any query covers lines
 * split across feeds and a last line with no line end. Two standalone tests check that the kept
 * line is cut to kLastLineMax characters, never splitting a multi-byte UTF-8 character.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "job/encoder_output.h"

namespace {

// One row: the text given to ParseEncoderTime and its expected result, std::nullopt where the text
// must be refused.
struct TimeCase {
  std::string text;
  std::optional<int64_t> hundredths;
};

class EncoderTimeTable : public ::testing::TestWithParam<TimeCase> {};

TEST_P(EncoderTimeTable, ReadsTheTime) { EXPECT_EQ(ParseEncoderTime(GetParam().text), GetParam().hundredths); }

// Worked rows: 00:03:10.00 is 190 s, so 19000, and 123 hours is 442800 s, so 44280000, so hours
// are not limited to two digits. One fraction digit means tenths (1.5 gives 150), and digits past
// the second are dropped, not rounded (1.999999 gives 199). Minutes over 59, a sign, a dot with no
// digits, trailing characters, an empty string and hours too large to hold all give no value.
INSTANTIATE_TEST_SUITE_P(
    Times, EncoderTimeTable,
    ::testing::Values(TimeCase{"00:03:10.00", 19000}, TimeCase{"00:00:42.57", 4257}, TimeCase{"12:34:56.78", 4529678},
                      TimeCase{"123:00:00.00", 44280000}, TimeCase{"00:00:01", 100}, TimeCase{"00:00:01.5", 150},
                      TimeCase{"00:00:01.999999", 199}, TimeCase{"N/A", std::nullopt},
                      TimeCase{"-00:00:00.04", std::nullopt}, TimeCase{"00:61:00.00", std::nullopt},
                      TimeCase{"00:00:01.", std::nullopt}, TimeCase{"00:00:01.00x", std::nullopt},
                      TimeCase{"", std::nullopt}, TimeCase{"99999999999999:00:00", std::nullopt}));

// What a real encoder prints about its input before it starts.
const std::string kHeader =
    "ffmpeg version 5.1 Copyright (c) 2000-2022 the FFmpeg developers\n"
    "Input #0, flv, from 'C:\\Videos\\abcdefghijk.avi_':\n"
    "  Metadata:\n"
    "    duration        : 190\n"
    "  Duration: 00:03:10.00, start: 0.000000, bitrate: 1205 kb/s\n"
    "  Stream #0:0: Video: h264, yuv420p, 640x360, 25 fps\n"
    "Output #0, avi, to 'C:\\Videos\\abcdefghijk.avi':\n";

// One row: the pieces handed to Feed in turn, the expected Duration and Done in hundredths
// (std::nullopt for none), and the expected LastLine.
struct OutputCase {
  const char* what;
  std::vector<std::string> feeds;
  std::optional<int64_t> duration;
  std::optional<int64_t> done;
  std::string last_line;
};

class EncoderOutputTable : public ::testing::TestWithParam<OutputCase> {};

TEST_P(EncoderOutputTable, ReadsWhatTheEncoderPrinted) {
  EncoderOutput output;
  for (const std::string& feed : GetParam().feeds) output.Feed(feed);
  output.Finish();
  EXPECT_EQ(output.Duration(), GetParam().duration);
  EXPECT_EQ(output.Done(), GetParam().done);
  EXPECT_EQ(output.LastLine(), GetParam().last_line);
}

// Done follows the last time read (42 s gives 4200, 00:01:42.00 split over two feeds gives 10200),
// while LastLine stays on the last non-progress line, even when a progress line ends in a newline
// as in the hours row. Done is capped at Duration: 02:00:07.00 is past 02:00:00.50, so both are
// 720050. Leading spaces are dropped from the kept line, and whitespace-only lines do not replace
// it.
INSTANTIATE_TEST_SUITE_P(
    Outputs, EncoderOutputTable,
    ::testing::Values(
        OutputCase{"progress lines between carriage returns, the last one read",
                   {kHeader + "frame=  100 fps=50 q=2.0 size=   512kB time=00:00:04.00 bitrate= 1048.6kbits/s\r"
                              "frame= 1050 fps=50 q=2.0 size=  5120kB time=00:00:42.00 bitrate= 998.6kbits/s\r"},
                   19000,
                   4200,
                   "Output #0, avi, to 'C:\\Videos\\abcdefghijk.avi':"},
        OutputCase{"a line cut in two feeds, in the middle of its time",
                   {kHeader + "frame= 1050 size= 5120kB time=00:01:", "42.00 bitrate= 998.6kbits/s\r"},
                   19000,
                   10200,
                   "Output #0, avi, to 'C:\\Videos\\abcdefghijk.avi':"},
        OutputCase{"a duration of hours, and a time beyond it capped",
                   {"  Duration: 02:00:00.50, start: 0.0\n", "size= 1kB time=02:00:07.00 bitrate=1\n"},
                   720050,
                   720050,
                   "Duration: 02:00:00.50, start: 0.0"},
        OutputCase{"no duration: the progress is still read",
                   {"  Duration: N/A, start: 0.0\nsize= 1kB time=00:00:03.00 bitrate=1\r"},
                   std::nullopt,
                   300,
                   "Duration: N/A, start: 0.0"},
        OutputCase{"only the first input's duration counts",
                   {"  Duration: N/A, bitrate: 1\n  Duration: 00:01:00.00, start: 0\n"},
                   std::nullopt,
                   std::nullopt,
                   "Duration: 00:01:00.00, start: 0"},
        OutputCase{"negative and unknown times are passed over, and the figure never goes back",
                   {"  Duration: 00:00:10.00\nsize=0kB time=-00:00:00.04 x\rsize=1kB time=00:00:05.00 x\r"
                    "size=1kB time=N/A x\rsize=1kB time=00:00:02.00 x\r"},
                   1000,
                   500,
                   "Duration: 00:00:10.00"},
        OutputCase{"the failure line after the progress lines is the last line",
                   {kHeader, "frame=   10 time=00:00:00.40 bitrate=1\r",
                    "[NULL @ 0x55d1] Unknown encoder 'libxvid'\r\n", "\r\n   \n"},
                   19000,
                   40,
                   "[NULL @ 0x55d1] Unknown encoder 'libxvid'"},
        OutputCase{"a last line without its line end; colours and control characters gone",
                   {"\x1b[0;31mNo space left \x01on device\x1b[0m\x07"},
                   std::nullopt,
                   std::nullopt,
                   "No space left on device"},
        OutputCase{"nothing printed", {}, std::nullopt, std::nullopt, ""},
        OutputCase{"a zero duration is none", {"Duration: 00:00:00.00\n"}, std::nullopt, std::nullopt,
                   "Duration: 00:00:00.00"}));

// The newline ends the 100000-byte line, so "final words" becomes the last line. Fed again in one
// piece, the long line is cut to its first kLastLineMax characters.
TEST(EncoderOutput, KeepsAtMostTwoHundredCharactersOfAVeryLongLine) {
  EncoderOutput output;
  const std::string line(100000, 'x');
  // Over several feeds, as a pipe would hand it over.
  for (size_t at = 0; at < line.size(); at += 4096) output.Feed(line.substr(at, 4096));
  output.Feed("\nfinal words\n");
  EXPECT_EQ(output.LastLine(), "final words");
  output.Feed(line + "\n");
  EXPECT_EQ(output.LastLine(), std::string(EncoderOutput::kLastLineMax, 'x'));
}

}  // namespace

// x199 is one character short of kLastLineMax, so each row decides the character at the limit. An
// é that is the 200th character stays whole (201 bytes), and one that would be the 201st goes
// whole. Of two three-byte characters only the first fits, and 300 single-byte x's keep exactly
// 200.
TEST(EncoderOutput, CutsALongLineBetweenCharactersNotInsideOne) {
  const std::string x199(EncoderOutput::kLastLineMax - 1, 'x');
  const std::string e = "\xC3\xA9";         // é, two bytes
  const std::string euro = "\xE2\x82\xAC";  // €, three bytes
  struct Case {
    std::string line, kept;
  };
  const Case kCases[] = {
      {x199 + e + "tail", x199 + e},              // the 200th character is whole
      {x199 + "x" + e, x199 + "x"},               // the 201st goes whole
      {x199 + euro + euro, x199 + euro},          // three bytes each
      {std::string(300, 'x') + e, x199 + "x"},  // plain bytes are characters too
  };
  for (const Case& c : kCases) {
    EncoderOutput output;
    output.Feed(c.line + "\n");
    EXPECT_EQ(output.LastLine(), c.kept) << c.line.size() << " bytes";
  }
}
