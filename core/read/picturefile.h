// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LENSTALLY_PICTUREFILE_H
#define LENSTALLY_PICTUREFILE_H

// The bytes of a picture file, read with plain system calls before Exiv2 sees them: a
// FIFO, device or sparse giant never reaches it, and a big file is read only where asked.

#include <QByteArray>
#include <QtGlobal>

namespace picturefile {

// What a reading reads of a file first: the metadata of most pictures lies in it.
constexpr qint64 kHead = 64 * 1024;

// True when the file at nativePath may be a picture (a regular file, links followed, not
// a big one that is mostly holes), with its size in *size.
bool statPicture(const QByteArray& nativePath, long long* size);

// Reads the first size bytes of a file (fewer if it shrank); false on any failure.
bool readWhole(const QByteArray& nativePath, long long size, QByteArray* bytes);

// A file open for reading by offset, closed when it goes. Opening never blocks, so a
// FIFO put in a file's place since its stat cannot hang the reader.
class File
{
public:
    explicit File(const QByteArray& nativePath);
    // The file named name in the folder open as folder (a Folder's handle).
    File(int folder, const QByteArray& name);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd >= 0; }
    // Reads up to length bytes at offset into *bytes (fewer at the end); false on an error.
    bool readAt(qint64 offset, qint64 length, QByteArray* bytes) const;
    // Reads up to length bytes at offset to memory at to; how many, or -1 on an error.
    qint64 readInto(qint64 offset, qint64 length, char* to) const;

    // Its size when it may be a picture, as statPicture judges it (one fstat); -1 otherwise.
    long long pictureSize() const;
    // Maps the first size bytes read-only; null on failure. Unmap with unmap().
    const unsigned char* map(long long size) const;
    static void unmap(const unsigned char* data, long long size);

private:
    int fd;
};

// A folder held open so that its files open by name: its path is looked up once, not
// once for each file. Closed when it goes.
class Folder
{
public:
    // The folder at nativePath ("" for the working folder).
    explicit Folder(const QByteArray& nativePath);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const { return fd != -1; }
    // The handle to open its files through.
    int handle() const { return fd; }

private:
    int fd;
};

// A picture file opened for one reading: one open, one stat, its head read once; the
// fast reader and Exiv2 both start from these bytes.
struct Picture
{
    enum State
    {
        Unopened,   // open failed (error holds errno): it may open next time
        NotPicture, // not a regular file, or a big one that is mostly holes
        Unread,     // reading the head failed (error holds errno): a share that dropped out
        Ready,
    };
    explicit Picture(const QByteArray& nativePath, qint64 headSize);
    // The file named name in folder; the head read into room, a buffer given to be
    // used again, when it holds enough.
    Picture(const Folder& folder, const QByteArray& name, qint64 headSize,
            QByteArray room = QByteArray());

    File file;
    State state = Unopened;
    int error = 0;
    qint64 size = 0;
    QByteArray head; // the first headSize bytes, or the whole file when smaller

private:
    void readHead(qint64 headSize);
};

} // namespace picturefile

#endif
