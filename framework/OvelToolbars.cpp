/*
 * Ignores every argument and creates nothing, so callers always receive nullptr.
 */
#include "framework/OvelToolbars.h"

namespace OvelInterface {

QObject *OvelToolbars::Add(qint32, const QString &, const QString &, const vb::Variant &, bool, const vb::Variant &,
                           bool)
{
    return nullptr;
}

} // namespace OvelInterface
