/*
 * Lays out one link entry as icon, shortened name and remove button, all in the constructor.
 * LinkEntry::classify() decides the icon and the shown name, while the raw entry is kept for the
 * tooltip and for removeRequested(). The name is cut to the given width once and is not recomputed
 * on resize.
 */
#include "dialogs/file_link_row.h"

#include "render/theme.h"
#include "rules/link_entry.h"
#include "shell/glyph_icon.h"
#include "shell/widget_style.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

constexpr int kIconPixelSize = 18;
constexpr int kNamePixelSize = 13;
constexpr int kRemoveIconPixelSize = 16;
constexpr int kSpacing = 8;

} // namespace

FileLinkRow::FileLinkRow(const QString &entry, int width, QWidget *parent)
    : QWidget(parent), m_entry(entry)
{
    // Every entry is listed, even one a card would skip as blank: it can still be removed.
    const std::optional<LinkEntry> link = LinkEntry::classify(entry);
    m_folder = link && link->kind == LinkEntry::Kind::folder;
    const QString name = link ? link->displayName : entry;
    // An entry that cannot be classified gets the folder icon and its raw text as the name, yet
    // isFolder() stays false for it.
    const bool folderIcon = !link || m_folder;

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);

    m_icon = WidgetStyle::label(
        Theme::glyph(folderIcon ? MaterialIcon::folder : MaterialIcon::insertDriveFile),
        Theme::iconFont(kIconPixelSize), folderIcon ? Theme::orange : Theme::greyLight, this);
    m_icon->setAccessibleName(folderIcon ? QStringLiteral("Folder") : QStringLiteral("File"));
    layout->addWidget(m_icon);

    // Created before the name label because its size hint is needed for the name's width, but
    // added to the layout last.
    m_remove = new QToolButton(this);
    m_remove->setProperty("role", QStringLiteral("icon"));
    m_remove->setIcon(glyphIcon(MaterialIcon::close, kRemoveIconPixelSize, Theme::greyLight));
    m_remove->setToolTip(QStringLiteral("Remove"));
    m_remove->setAccessibleName(m_remove->toolTip());
    m_remove->setCursor(Qt::PointingHandCursor);
    connect(m_remove, &QToolButton::clicked, this, [this] { emit removeRequested(m_entry); });

    const QFont font = Theme::textFont(kNamePixelSize);
    // What remains after the icon, the button and the two gaps: a width of 300 with a 24 pixel
    // button leaves 300 - 18 - 24 - 16 = 242. The floor of 0 covers rows narrower than their fixed
    // parts.
    const int nameWidth =
        qMax(0, width - kIconPixelSize - m_remove->sizeHint().width() - 2 * kSpacing);
    m_name = WidgetStyle::label(QFontMetrics(font).elidedText(name, Qt::ElideRight, nameWidth), font,
                          Theme::white, this);
    // The label's text may be elided, so the full name is given separately.
    m_name->setAccessibleName(name);
    m_name->setToolTip(entry);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_remove);
}

} // namespace nodara
