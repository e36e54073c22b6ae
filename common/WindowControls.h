#pragma once

#include <QString>

#include "common/CommonGlobal.h"

class QComboBox;
class QWidget;

namespace ui { class ImageList; }

namespace common {

// Helpers for forms and controls.

// Adds every picture file of folder under the key CLIENTLIB_NAME (the file name up to its
// first "."), upper-cased; files that are no pictures are skipped. Files go in name order.
DRC_COMMON_EXPORT void LoadImageListFromDir(const QString &folder, ui::ImageList &imageList, const QString &clientLib);

// The new 1-based index, or -1 when the file is missing, no picture, has no "." in its
// name, or its key is taken.
DRC_COMMON_EXPORT int AddPictureToImageList(const QString &file, ui::ImageList &imageList, const QString &clientLib);

// The busy pointer on or off (a state, not a stack).
DRC_COMMON_EXPORT void SetHourglass(bool busy);

// 0-based index of the first entry equal to text (trimmed, ignoring case); -1 when none.
DRC_COMMON_EXPORT int FindListItemByText(const QString &text, const QComboBox *list);
// 0-based index of the first entry whose item data, as decimal text, equals data; -1 when none.
DRC_COMMON_EXPORT int FindListItemByData(qint64 data, const QComboBox *list);

// Empties the input controls of form: line and text edits, unchecked check boxes, combo
// boxes with an "ItemIndex" property set to 0, lookup edits (Text "" and Search("", 0)).
DRC_COMMON_EXPORT void ClearFormControls(QWidget *form);

// Whether a typed character suits a field of the given ADO type; a key that does not is
// swallowed (keyAscii := 0) with a beep.
DRC_COMMON_EXPORT bool FilterKeyByDataType(int &keyAscii, int dataType);

} // namespace common
