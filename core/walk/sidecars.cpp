// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/walk/sidecars.h"

#include "core/walk/filecollector.h"

#include <QSet>

namespace {

// The name without its last extension.
QString baseOf(const QString& name)
{
    // Only the last dot counts, so "a.tar.xmp" gives "a.tar". A name without a dot comes back
    // whole, which makes base equal folded further down.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

void pairSidecars(const QString& folder, const QStringList& listed, const QStringList& xmpNames,
                  const QStringList& folderPictures, SidecarMap* map)
{
    // A folder without sidecars adds nothing, and map is not touched.
    if (xmpNames.isEmpty())
        return;
    const QString prefix = folder + QLatin1Char('/');
    QHash<QString, QString> byStem; // folded name without ".xmp" -> sidecar name
    // The last four characters are cut as ".xmp". Keys are case-folded, so of two sidecars that
    // differ only in case, the later one stays.
    for (const QString& xmp : xmpNames)
        byStem.insert(xmp.left(xmp.size() - 4).toCaseFolded(), xmp);
    // The owner of each "name.xmp": the one RAW file of that name, else the one picture.
    QHash<QString, QString> rawOf;
    QHash<QString, QString> pictureOf;
    QSet<QString> twoRaws;
    QSet<QString> twoPictures;
    // Only pictures whose base has a sidecar are tracked. A second RAW of the same folded base
    // (IMG_1.CR2 and IMG_1.NEF) marks it in twoRaws, and then IMG_1.xmp goes to no picture at all,
    // not even IMG_1.JPG.
    for (const QString& picture : folderPictures) {
        const QString base = baseOf(picture).toCaseFolded();
        if (!byStem.contains(base))
            continue;
        QHash<QString, QString>& owner = isRawFile(picture) ? rawOf : pictureOf;
        QSet<QString>& twice = isRawFile(picture) ? twoRaws : twoPictures;
        if (owner.contains(base))
            twice.insert(base);
        owner.insert(base, picture.toCaseFolded());
    }
    for (const QString& path : listed) {
        // Each listed path is prefix plus its name, so folded is the bare name: "IMG_1.CR2"
        // matches the key "img_1.cr2" of IMG_1.CR2.xmp.
        const QString folded = path.mid(prefix.size()).toCaseFolded();
        PictureSidecars sidecars;
        const auto named = byStem.constFind(folded);
        if (named != byStem.cend())
            sidecars.named = prefix + named.value();
        const QString base = baseOf(folded);
        const auto adobe = byStem.constFind(base);
        // For a name without an extension, base equals folded and "name.xmp" was already taken as
        // its named sidecar above.
        if (adobe != byStem.cend() && base != folded) {
            const bool owns = rawOf.contains(base)
                                  ? !twoRaws.contains(base) && rawOf.value(base) == folded
                                  : !twoPictures.contains(base) && pictureOf.value(base) == folded;
            if (owns)
                sidecars.adobe = prefix + adobe.value();
        }
        // Only pictures with some sidecar get an entry, and an earlier entry for the same path is
        // replaced.
        if (!sidecars.named.isEmpty() || !sidecars.adobe.isEmpty())
            map->insert(path, sidecars);
    }
}
