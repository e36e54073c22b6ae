/*
 * Builds the designed pictures of the host's bars and menu from images compiled into the resource
 * system and fills a given image list with them. Each table entry pairs a key, stored upper-cased,
 * with a resource name; addAll walks a table slice and passes each entry through
 * addDesignedPicture, which rejects duplicate keys. The group bar uses the same table as the tool
 * bar but with its last two entries swapped. Each picture loader first registers the resources, so
 * any of these functions may be called first.
 */
#include "host/HostImages.h"

#include "platform/ui/ImageList.h"
#include "platform/vb/Error.h"

// The pictures live in a static library: its resources are registered on first use.
static void initHostResources()
{
    // The function-local static runs Q_INIT_RESOURCE once, however many pictures are loaded; the
    // macro stays at global scope, outside namespace host, because Qt's resource initialiser
    // cannot be invoked from inside a namespace.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(host);
        return true;
    }();
    Q_UNUSED(initialised);
}

namespace host {

namespace {

struct DesignedPicture
{
    const char *key;
    const char *resource;   // under ":/host/images/", without ".png"
};

// In the designed order; the group bar swaps the last two.
constexpr DesignedPicture BarPictures[] = {
    {"Back", "back"}, {"Forward", "forward"}, {"Cut", "cut"}, {"Copy", "copy"}, {"Paste", "paste"},
    {"Delete", "delete"}, {"Properties", "properties"}, {"View Large Icons", "view-large-icons"},
    {"View Small Icons", "view-small-icons"}, {"View List", "view-list"}, {"View Details", "view-details"},
    {"Sort Descending", "sort-descending"}, {"Sort Ascending", "sort-ascending"}, {"Justify", "justify"},
    {"Help What's This", "help-whats-this"}, {"Double Underline", "double-underline"}, {"Print", "print"},
    {"Strike Through", "strike-through"}, {"Up One Level", "up-one-level"}, {"Ellipse", "ellipse"},
    {"Bold", "bold"}, {"Freeform", "freeform"}, {"Help", "help"}, {"Camera", "camera"},
    {"Small Caps", "small-caps"}, {"Arc", "arc"}, {"Italic", "italic"}, {"Line", "line"},
    {"Line Style", "line-style"}, {"Align Left", "align-left"}, {"Macro", "macro"},
    {"Disconnect Net Drive", "disconnect-net-drive"}, {"Map Network Drive", "map-network-drive"},
    {"New", "new"}, {"Open", "open"}, {"Rectangle", "rectangle"}, {"Align Right", "align-right"},
    {"Spell Check", "spell-check"}, {"Undo", "undo"}, {"Button", "button"}, {"Save", "save"},
    {"Find", "find"}, {"Sum", "sum"}, {"Tab Decimal", "tab-decimal"}, {"Tab Left", "tab-left"},
    {"Tab Right", "tab-right"}, {"Tab Center", "tab-center"}, {"Underline", "underline"}, {"Redo", "redo"},
    {"Word Underline", "word-underline"}, {"Drawing", "drawing"}, {"Center", "center"}, {"Tree", "tree"},
    {"Orders", "orders"}, {"Exit", "exit"},
};

// Keys such as "smlBook" end up as "SMLBOOK" once addAll upper-cases them.
constexpr DesignedPicture MenuPictures[] = {
    {"closed", "menu-closed"}, {"cylinder", "menu-cylinder"}, {"leaf", "menu-leaf"},
    {"open", "menu-open"}, {"smlBook", "menu-smlbook"},
};

QPixmap resourcePicture(const char *name)
{
    initHostResources();
    // A name with no matching resource gives a null QPixmap rather than an error.
    return QPixmap(QStringLiteral(":/host/images/%1.png").arg(QLatin1String(name)));
}

void addAll(ui::ImageList &list, const DesignedPicture *begin, const DesignedPicture *end)
{
    // Entries are added in table order, so a picture's position in the list follows its place in
    // the slice passed in.
    for (const DesignedPicture *picture = begin; picture != end; ++picture)
        addDesignedPicture(list, QString::fromLatin1(picture->key).toUpper(), resourcePicture(picture->resource));
}

} // namespace

void addDesignedPicture(ui::ImageList &list, const QString &key, const QPixmap &picture)
{
    // The bars convert between list positions and their own zero-based indexes by adding or
    // subtracting one, so list positions start at one here and any positive result means the key
    // is already taken.
    if (list.indexOf(key) > 0)
        throw vb::Error(35602, QStringLiteral("Key is not unique in collection"));
    list.add(key, picture);
}

void loadToolBarImages(ui::ImageList &list)
{
    addAll(list, std::begin(BarPictures), std::end(BarPictures));
}

void loadGroupBarImages(ui::ImageList &list)
{
    // orders points at "Orders", the next-to-last entry; the three calls add the first 53
    // pictures, then "Exit" as the 54th and "Orders" as the 55th.
    const auto orders = std::end(BarPictures) - 2;
    addAll(list, std::begin(BarPictures), orders);
    addAll(list, orders + 1, orders + 2);
    addAll(list, orders, orders + 1);
}

void loadMenuImages(ui::ImageList &list)
{
    addAll(list, std::begin(MenuPictures), std::end(MenuPictures));
}

QPixmap ovelIcon()
{
    return resourcePicture("ovel");
}

QPixmap splashPicture()
{
    return resourcePicture("splash");
}

} // namespace host
