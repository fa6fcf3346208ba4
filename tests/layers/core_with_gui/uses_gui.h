// A source as core must not have one: the scan of core's includes is tried on it and must fail.
#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
