#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace nodara {

// The one rule for web addresses among a node's links, shared by the node editor, the cards and
// the detail view.
//
// An entry is a web address when it begins with "http://" or "https://", the scheme in any
// letter case (schemes are case-insensitive). Files hold such entries from the node editor, from
// imports and from hand edits: every one of them stays a web address, well formed or not, and
// an address typed with an upper-case scheme is no longer mistaken for a file.
bool isWebAddress(QStringView entry);

// What the node editor accepts in its URL field: a web address that parses as a URL with a
// host ("https://" alone, or one with a space in its host, does not).
bool isCompleteWebAddress(const QString &text);

} // namespace nodara
