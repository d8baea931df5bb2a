// The encoding decision of documents: byte order mark, server charset, declarations, the UTF-8 scan, and the
// same decision over a text store's lines.
#include "core/Documentencoding.h"

#include "editor/Easystrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr TDocumentEncoding U = TDocumentEncoding::Utf8;
constexpr TDocumentEncoding W = TDocumentEncoding::Cp1252;

// Name doubles as the suffix of the generated test's name, so it must be unique in the table and
// hold only letters, digits and underscores. Server is a whole Content-Type value, not a bare
// charset name, and is empty when no server had a say.
struct DetectCase {
  const char* Name;
  std::string Bytes;
  std::string Server;
  TDocumentEncoding Expected;
};

// Spaces are plain ASCII, so padding moves a declaration further into the document without giving
// the UTF-8 scan anything to decide on.
std::string Padding(std::size_t N) { return std::string(N, ' '); }

class Detection : public testing::TestWithParam<DetectCase> {};

// Each row is decided twice, once over the raw bytes and once over a text store filled from them.
// A row that fails only the second time points at the overload for lines.
TEST_P(Detection, DecidesTheReading) {
  const DetectCase& C = GetParam();
  EXPECT_EQ(DetectDocumentEncoding(C.Bytes, C.Server), C.Expected) << C.Name;
  // Lines read the same as the bytes they came from.
  TEasyStrings Lines;
  Lines.SetTextBuffer(C.Bytes.data(), C.Bytes.size());
  EXPECT_EQ(DetectDocumentEncoding(Lines, C.Server), C.Expected) << C.Name;
}

// A hex escape takes in every hex digit that follows it. The spaces after the escapes end them
// here, and a letter from a to f put straight after one would change the byte.
const std::string Cafe = "caf\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5";  // café – 日 in UTF-8
// These bytes cannot pass as UTF-8: E9 opens a three-byte sequence but a space follows it, and 96
// is a continuation byte with no lead byte before it.
const std::string Cafe1252 = "caf\xE9 \x96 na\xEFve";              // café – naïve in 1252

// Many rows pair a declaration with body bytes that would give the opposite answer by themselves,
// so the result shows which source decided. MetaHttpEquiv declares utf-8 over 1252 bytes and still
// expects Utf8. In MetaCutByTheWindow the element starts at byte 4090 and is 22 bytes long, so it
// ends at 4112, past the window. It then counts for nothing and the 1252 bytes decide. Plain ASCII
// and the empty document give the scan no sign of UTF-8 and come out as Cp1252.
INSTANTIATE_TEST_SUITE_P(
    Table, Detection,
    testing::Values(
        DetectCase{"Empty", "", "", W}, DetectCase{"PureAscii", "<p>plain</p>\n", "", W},
        DetectCase{"Bom", "\xEF\xBB\xBF<p>x</p>", "", U},
        DetectCase{"BomBeatsOtherDeclaration", "\xEF\xBB\xBF<meta charset=\"iso-8859-1\">", "", U},
        DetectCase{"UndeclaredUtf8", "<p>" + Cafe + "</p>\n", "", U},
        DetectCase{"Undeclared1252", "<p>" + Cafe1252 + "</p>\n", "", W},
        DetectCase{"Utf8ThenStrayByteLater", "<p>" + Cafe + "</p>\n<p>\xE9</p>\n", "", W},
        DetectCase{"TruncatedSequenceAtEnd", "<p>" + Cafe + "\xE6\x97", "", W},
        DetectCase{"MetaCharset", "<html><head><meta charset=\"utf-8\"></head>", "", U},
        DetectCase{"MetaCharsetUnquotedUpper", "<META CHARSET=UTF8>", "", U},
        DetectCase{"MetaCharsetSingleQuotesSelfClosed", "<meta charset='Utf-8'/>", "", U},
        DetectCase{"MetaHttpEquiv",
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" + Cafe1252, "", U},
        DetectCase{"MetaContentWithoutPragmaIsNoDeclaration", "<meta content=\"text/html; charset=utf-8\">", "",
                   W},
        DetectCase{"MetaOtherCharsetOverUtf8Bytes", "<meta charset=\"iso-8859-1\"><p>" + Cafe + "</p>", "", W},
        DetectCase{"MetaInCommentIgnored", "<!-- <meta charset=\"iso-8859-1\"> --><p>" + Cafe + "</p>", "", U},
        DetectCase{"MetaPastTheWindowIgnored", Padding(5000) + "<meta charset=\"iso-8859-1\"><p>" + Cafe, "", U},
        DetectCase{"MetaWithoutCharsetThenOne", "<meta name=\"x\" content=\"y\"><meta charset=utf-8>", "", U},
        DetectCase{"MetaCutByTheWindow", Padding(4090) + "<meta charset=\"utf-8\">" + Cafe1252, "", W},
        // An element the document's end cuts off declares nothing, with or without a final line break.
        DetectCase{"MetaCutByTheEnd", "<p>x</p><meta charset=utf-8", "", W},
        DetectCase{"MetaCutByTheEndThenLineBreak", "<p>x</p><meta charset=utf-8\n", "", W},
        DetectCase{"MetaCutByTheEndInQuotes", "<p>" + Cafe + "</p><meta charset=\"iso-8859-1", "", U},
        DetectCase{"MetaOtherCutByTheEnd", "<p>" + Cafe + "</p><meta charset=iso-8859-1", "", U},
        DetectCase{"XmlDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>" + Cafe1252 + "</a>", "", U},
        DetectCase{"XmlDeclarationOther", "<?xml version='1.0' encoding='ISO-8859-1'?><a>" + Cafe + "</a>", "", W},
        DetectCase{"CssCharset", "@charset \"UTF-8\";\np { content: \"" + Cafe1252 + "\" }", "", U},
        DetectCase{"CssCharsetOther", "@charset \"windows-1252\";\np { content: \"" + Cafe + "\" }", "", W},
        DetectCase{"ServerUtf8OverDeclaration", "<meta charset=\"iso-8859-1\">" + Cafe1252,
                   "text/html; charset=UTF-8", U},
        DetectCase{"ServerOtherOverDeclaration", "<meta charset=\"utf-8\">" + Cafe, "text/html; charset=\"latin1\"",
                   W},
        DetectCase{"ServerWithoutCharsetFallsThrough", "<p>" + Cafe + "</p>", "text/html", U}),
    [](const testing::TestParamInfo<DetectCase>& I) { return std::string(I.param.Name); });

TEST(CharsetNames, ContentTypesAndNames) {
  EXPECT_EQ(ContentTypeCharset("text/html;charset=utf-8"), TCharsetDeclaration::Utf8);
  // The parameter name matches in any case, blanks around the equals sign and quotes around the
  // value are dropped, and a later parameter does not disturb the result.
  EXPECT_EQ(ContentTypeCharset("text/css; CHARSET = \"UTF-8\"; x=y"), TCharsetDeclaration::Utf8);
  EXPECT_EQ(ContentTypeCharset("text/html; charset=iso-8859-1"), TCharsetDeclaration::Other);
  // An empty charset value is None and not Other. The difference matters because Other settles the
  // reading as Cp1252, while None leaves it to the next source.
  EXPECT_EQ(ContentTypeCharset("text/html; charset="), TCharsetDeclaration::None);
  EXPECT_EQ(ContentTypeCharset("text/html"), TCharsetDeclaration::None);
  EXPECT_EQ(CharsetNameDeclaration(" 'utf-8' "), TCharsetDeclaration::Utf8);
  // Other covers whatever is named but is not UTF-8, so even another Unicode encoding lands there.
  EXPECT_EQ(CharsetNameDeclaration("utf-16"), TCharsetDeclaration::Other);
}

TEST(NewDocuments, FollowTheTemplateAndAreUtf8WithoutOne) {
  // The default is the reverse of detection: an empty template gives Utf8 here, while an empty
  // document in the table above gives Cp1252. Only a charset declared by the template changes it.
  EXPECT_EQ(NewDocumentEncoding(""), U);
  EXPECT_EQ(NewDocumentEncoding("<html><head><title></title></head>"), U);
  EXPECT_EQ(NewDocumentEncoding("<meta charset=\"windows-1252\">"), W);
  EXPECT_EQ(NewDocumentEncoding("<meta charset=\"utf-8\">"), U);
}

}  // namespace
