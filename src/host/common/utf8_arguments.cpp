/*
 * Turns UTF-16 command-line arguments into UTF-8, dropping the program name. A text is converted
 * whole or not at all: one unpaired surrogate empties it. Surrogate pairs are joined into one code
 * point before encoding.
 */
#include "utf8_arguments.h"

namespace nodara::host {

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendCodePoint(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    // Three bytes per unit is the upper bound: a lone unit needs at most three, and a surrogate
    // pair needs four for two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit)) {
            // The end test comes first, so text[i + 1] is not read past the end.
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            const char16_t low = text[++i];
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600,
            // encoded as F0 9F 98 80.
            appendCodePoint(out,
                            0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendCodePoint(out, unit);
        }
    }
    return out;
}

std::vector<std::string> CommandLineArgumentsUtf8(const std::vector<std::u16string> &arguments)
{
    std::vector<std::string> result;
    // A rejected argument stays as an empty entry, so later ones keep their positions.
    for (std::size_t i = 1; i < arguments.size(); ++i)
        result.push_back(ToUtf8(arguments[i]));
    return result;
}

} // namespace nodara::host
