#include "converter/data/WorkbookLimitSettings.h"

#include "common/Registry.h"
#include "platform/ado/files/XlsxWorkbook.h"
#include "platform/vb/Conversions.h"

namespace converter {

namespace {

// A million megabytes: more than any disk holds, and far from overflowing as bytes.
constexpr qint64 MaxMegabytes = qint64(1) << 20;

qint64 megabytesSetting(const QString &valueName, qint64 builtIn)
{
    bool number = false;
    const qint64 megabytes = vb::CStr(common::ProductSetting(valueName, vb::Variant(QString()))).toLongLong(&number);
    return number && megabytes > 0 ? qMin(megabytes, MaxMegabytes) << 20 : builtIn;
}

} // namespace

void applyWorkbookLimitSettings()
{
    const ado::files::XlsxLimits builtIn;
    ado::files::XlsxLimits limits;
    limits.partBytes = megabytesSetting(QStringLiteral("XlsxPartMaxMB"), builtIn.partBytes);
    limits.descriptionBytes = megabytesSetting(QStringLiteral("XlsxDescriptionMaxMB"), builtIn.descriptionBytes);
    limits.valueBytes = megabytesSetting(QStringLiteral("XlsxValueMaxMB"), builtIn.valueBytes);
    limits.sharedTextBytes = megabytesSetting(QStringLiteral("XlsxSharedTextMaxMB"), builtIn.sharedTextBytes);
    ado::files::XlsxLimits::setCurrent(limits);
}

} // namespace converter
