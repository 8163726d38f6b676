#pragma once
// Item contents made ready for the loaders: an existing local file, a base64
// data address, an absolute address, or HTML with the page's base address; and
// the pictures such contents name.
#include <QImage>
#include <QString>

namespace zvox {

// The name trimmed (and, unless it holds "<" or ">", without line breaks);
// when a file of that name exists the name takes the cleaned text and the
// result is true. Folders do not count.
bool IsExistingLocalFile(QString& fileName);

// "data:...;base64," followed by base64 text (line breaks allowed). The first
// character outside the alphabet is shown in a warning box.
bool IsBase64DataURL(const QString& text);

// An image or background source: a local file, a data address, "url:" with an
// absolute address, or prepared HTML.
QString ResolveContentSource(const QString& content, const QString& pageFolder);

// The reference resolved against the host page's folder. A reference that
// opens with a scheme (or "about:") is kept; "/" starts at the page's host,
// "//" takes the page's scheme; "." and ".." segments are folded, never above
// the host.
QString MakeAbsoluteURL(const QString& reference, const QString& pageFolder);

// HTML with its spaces made visible and a base address, or "url:" with an
// absolute address; a blank text unchanged.
QString PrepareHtmlText(const QString& text, const QString& pageFolder);

// Decodes the base64 picture of a data address into the bitmap; false (the
// bitmap untouched) when there is no ";base64," or the data is no picture.
bool DataURLToBitmap(const QString& dataAddress, QImage& bitmap);

// A new empty file in the user's temporary folder, named from the prefix.
// Throws std::runtime_error when it cannot be created.
QString MakeTempFileName(const QString& prefix);

// Loads a picture file: type "gif" or "png" through that decoder, any other
// through the general loader; an empty type means the general loader. Throws
// zvo::image::ImageError when the file cannot be read or decoded.
void LoadPictureByType(QImage& image, const QString& fileName, const QString& type);

}  // namespace zvox
