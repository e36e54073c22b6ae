/*
 * Finds a caption's access key: the lower-cased character after the first single "&", skipping
 * past one doubled "&&".
 */
#include "button/AccessKey.h"

namespace vk {

QChar accessKeyOf(const QString &caption)
{
    const qsizetype length = caption.size();
    if (length <= 1)
        return {};
    const qsizetype p = caption.indexOf(u'&');
    if (p < 0 || p == length - 1)
        return {};
    if (caption.at(p + 1) != u'&')
        return caption.at(p + 1).toLower();
    // For "&&Save &As", p = 0 is doubled and q = 7, giving 'a'.
    const qsizetype q = caption.indexOf(u'&', p + 2);
    if (q < 0 || q == length - 1 || caption.at(q + 1) == u'&')
        return {};
    return caption.at(q + 1).toLower();
}

} // namespace vk
