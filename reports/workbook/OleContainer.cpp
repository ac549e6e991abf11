/*
 * Moves the top-level streams of a compound document between memory and an OleFile through libgsf.
 * ReadOleFile opens the bytes in place and copies the class id and each top-level stream, skipping
 * storages. WriteOleFile builds a new document in a memory output from the class id and the
 * streams, in their order. Both set up libgsf once per process and release every libgsf object
 * through GsfPtr.
 */
#include "OleContainer.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

namespace workbook {

namespace {

void initGsf()
{
    // call_once runs the setup a single time even when threads call in together.
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// A deleter that drops one GObject reference and ignores null, so GsfPtr frees libgsf objects on
// every return path.
struct Unref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T>
using GsfPtr = std::unique_ptr<T, Unref>;

// Takes ownership of err and frees it; a null error or message gives the fallback.
std::string messageOf(GError* err, const char* fallback)
{
    std::string text = err && err->message ? err->message : fallback;
    if (err)
        g_error_free(err);
    return text;
}

} // namespace

bool ReadOleFile(const std::uint8_t* data, std::size_t size, OleFile& file, std::string& error)
{
    initGsf();
    // On failure, file keeps the streams read up to that point.
    file = {};
    // FALSE: the input does not take the bytes over, so data must stay alive while it is read,
    // which it does within this call.
    GsfPtr<GsfInput> input(gsf_input_memory_new(data, static_cast<gsf_off_t>(size), FALSE));
    if (!input) {
        error = "the file cannot be read";
        return false;
    }
    GError* err = nullptr;
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    if (!ole) {
        error = "not a compound document (" + messageOf(err, "unknown error") + ")";
        return false;
    }
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.get()), file.classId.data());
    const int children = gsf_infile_num_children(ole.get());
    for (int i = 0; i < children; ++i) {
        const char* name = gsf_infile_name_by_index(ole.get(), i);
        GsfPtr<GsfInput> child(gsf_infile_child_by_index(ole.get(), i));
        if (!name || !child)
            continue;
        // A storage reports a child count of zero or more; only streams are kept.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
            continue;   // a storage
        const gsf_off_t length = gsf_input_size(child.get());
        // A stream holds no more bytes than the file that contains it.
        if (length < 0 || static_cast<std::uint64_t>(length) > size) {
            error = "a stream of the compound document is larger than the file";
            return false;
        }
        OleStream stream;
        stream.name = name;
        stream.data.resize(static_cast<std::size_t>(length));
        if (length > 0 && !gsf_input_read(child.get(), static_cast<std::size_t>(length), stream.data.data())) {
            error = "the stream \"" + stream.name + "\" cannot be read";
            return false;
        }
        file.streams.push_back(std::move(stream));
    }
    return true;
}

bool WriteOleFile(const OleFile& file, Bytes& out, std::string& error)
{
    initGsf();
    GsfPtr<GsfOutput> memory(gsf_output_memory_new());
    GsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
    if (!ole) {
        error = "the compound document cannot be created";
        return false;
    }
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.get()), file.classId.data());
    bool ok = true;
    // One child at a time: the container writes a long stream straight through.
    for (const OleStream& stream : file.streams) {
        // FALSE asks for a stream, not a storage.
        GsfPtr<GsfOutput> child(gsf_outfile_new_child(ole.get(), stream.name.c_str(), FALSE));
        if (!child) {
            ok = false;
            break;
        }
        if (!stream.data.empty() && !gsf_output_write(child.get(), stream.data.size(), stream.data.data()))
            ok = false;
        if (!gsf_output_close(child.get()))
            ok = false;
        if (!ok)
            break;
    }
    // Closing the container writes its directory into the memory output; the bytes are complete
    // only after this.
    if (!gsf_output_close(GSF_OUTPUT(ole.get())))
        ok = false;
    if (!ok) {
        error = "the compound document cannot be written";
        return false;
    }
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    const gsf_off_t length = gsf_output_size(memory.get());
    if (!bytes || length <= 0) {
        error = "the compound document is empty";
        return false;
    }
    // The bytes are copied before memory is released at the end of the function; out is set only
    // on success.
    out.assign(bytes, bytes + length);
    return true;
}

} // namespace workbook
