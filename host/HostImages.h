#pragma once

#include <QPixmap>
#include <QString>

namespace ui { class ImageList; }

namespace host {

// The pictures of the main window's image lists as designed. Keys are stored upper-cased;
// look-ups ignore case. The snap-ins add their own pictures at run time.

// The 55 tool-bar pictures (16 x 16), "Exit" last; the group bar has "Exit" before "Orders".
void loadToolBarImages(ui::ImageList &list);
void loadGroupBarImages(ui::ImageList &list);
// The keyed menu pictures (13 x 13): "CLOSED", "CYLINDER", "LEAF", "OPEN", "SMLBOOK".
void loadMenuImages(ui::ImageList &list);

// Adds picture under key; a key that the list holds already raises error 35602.
void addDesignedPicture(ui::ImageList &list, const QString &key, const QPixmap &picture);

// The built-in pictures of the windows.
QPixmap ovelIcon();
QPixmap splashPicture();

} // namespace host
