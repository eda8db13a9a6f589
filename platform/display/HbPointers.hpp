// Owning pointers to HarfBuzz objects, each freed by its own destroy function however its
// owner's scope is left.
#pragma once

#include <hb.h>

#include <memory>

namespace pf {

template <class T, void (*Destroy)(T*)>
struct HbDestroy {
    void operator()(T* object) const { Destroy(object); }
};

using HbBuffer = std::unique_ptr<hb_buffer_t, HbDestroy<hb_buffer_t, hb_buffer_destroy>>;
using HbBlob = std::unique_ptr<hb_blob_t, HbDestroy<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDestroy<hb_face_t, hb_face_destroy>>;
using HbFont = std::unique_ptr<hb_font_t, HbDestroy<hb_font_t, hb_font_destroy>>;

}  // namespace pf
