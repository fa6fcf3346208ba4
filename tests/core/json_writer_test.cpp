#include "model/json_writer.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <limits>

using nodara::JsonWriter;

namespace {

std::string number(double value)
{
    std::string out;
    JsonWriter::appendNumber(out, value);
    return out;
}

TEST(JsonWriter, DoublesUseTheShortestFormWithAFractionOnIntegralValues)
{
    const std::pair<double, const char *> cases[] = {
        {5000, "5000.0"},
        {12.5, "12.5"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {-3, "-3.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        // Non-finite numbers have no JSON form; the file must stay readable.
        {std::numeric_limits<double>::quiet_NaN(), "0.0"},
        {std::numeric_limits<double>::infinity(), "1.7976931348623157e+308"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(number(value), text) << "for " << value;
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequires)
{
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("plain"), R"("plain")"},
        {QStringLiteral("quote \" back \\ slash"), R"("quote \" back \\ slash")"},
        {QStringLiteral("\b\t\n\f\r"), R"("\b\t\n\f\r")"},
        {QString(QChar(0x1F)) + QChar(0x01) + QChar(0), R"("\u001f\u0001\u0000")"},
        {QStringLiteral("/ and \x7f stay"), "\"/ and \x7f stay\""},
        {QStringLiteral("Grüße — 日本 😀"), "\"Grüße — 日本 😀\""},
        // A lone surrogate has no UTF-8 form and becomes the replacement character.
        {QString(QChar(0xD800)) + QLatin1Char('x'), "\"\xEF\xBF\xBDx\""},
    };
    for (const auto &[text, json] : cases) {
        std::string out;
        JsonWriter::appendEscaped(out, QStringView(text));
        EXPECT_EQ(out, json);
    }
}

TEST(JsonWriter, TextOfEveryLengthAndMixMatchesTheByteWiseEscaper)
{
    // The UTF-16 path has a vectorised ASCII run and grows its output in chunks; the UTF-8 path
    // is byte-wise. Both must agree on texts that cross those steps anywhere.
    const QString pieces[] = {QStringLiteral("abcdefgh"), QStringLiteral("\""),
                              QStringLiteral("\\"),      QStringLiteral("\n"),
                              QString(QChar(0x1F)),        QStringLiteral("é"),
                              QStringLiteral("日本"),       QStringLiteral("😀"),
                              QString(QChar(0x7F)),        QString(QChar(0xFFFF))};
    quint32 state = 12345;
    for (int length = 0; length < 700; length += 7) {
        QString text;
        while (text.size() < length) {
            state = state * 1664525u + 1013904223u;
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        std::string fast;
        JsonWriter::appendEscaped(fast, QStringView(text));
        std::string reference;
        const QByteArray utf8 = text.toUtf8();
        JsonWriter::appendEscaped(reference, std::string_view(utf8.data(), size_t(utf8.size())));
        ASSERT_EQ(fast, reference) << "length " << length;
    }
}

TEST(JsonWriter, WritesCompactNestedValues)
{
    std::string out;
    JsonWriter writer(out);
    writer.beginObject();
    writer.key("a");
    writer.beginArray();
    writer.integer(-1);
    writer.unsignedInteger(4284955319u);
    writer.boolean(true);
    writer.null();
    writer.beginObject();
    writer.endObject();
    writer.endArray();
    writer.key("b");
    writer.string(std::string_view("x"));
    writer.endObject();
    EXPECT_EQ(out, R"({"a":[-1,4284955319,true,null,{}],"b":"x"})");
}

TEST(JsonWriter, WritesQtJsonValuesKeepingIntegersIntegral)
{
    QJsonObject object;
    object.insert(QStringLiteral("width"), 240);
    object.insert(QStringLiteral("ratio"), 0.5);
    object.insert(QStringLiteral("whole"), 3.0);
    object.insert(QStringLiteral("list"), QJsonArray{QStringLiteral("t"), false});
    std::string out;
    JsonWriter(out).value(object);
    EXPECT_EQ(out, R"({"list":["t",false],"ratio":0.5,"whole":3,"width":240})");
}

} // namespace
