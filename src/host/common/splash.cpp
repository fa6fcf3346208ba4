#include "splash.h"

#include <array>

namespace nodara::host {

Point splashOrigin(Size screen)
{
    return Point{(screen.width - kSplashSize.width) / 2, (screen.height - kSplashSize.height) / 2};
}

std::optional<std::u16string> splashBitmapPath(std::u16string_view executablePath,
                                               const SplashPathStyle &style)
{
    // Two levels above the executable's folder, so the installed tree keeps the bitmap outside
    // the folder the engine reads.
    static constexpr std::array<std::u16string_view, 5> parts{u"..", u"..", u"assets", u"images",
                                                              u"logo_white_big.bmp"};

    // A longer path would already have been cut short by the platform's buffer.
    if (style.maxLength && executablePath.size() > *style.maxLength)
        return std::nullopt;
    const std::size_t cut = executablePath.rfind(style.separator);
    if (cut == std::u16string_view::npos)
        return std::nullopt;

    std::u16string path(executablePath.substr(0, cut + 1));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += style.separator;
        path += parts[i];
    }
    if (style.maxLength && path.size() > *style.maxLength)
        return std::nullopt;
    return path;
}

} // namespace nodara::host
