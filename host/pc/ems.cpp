// INT 67h: the expanded-memory manager.
#include "host/pc/ems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/pc/services.h"

namespace {

// Serves the expanded-memory calls of INT 67h, with the function in AH and the status returned
// there. Handles own pages in host memory, and four windows of the page frame in emulated memory
// show copies of them. Mapping therefore copies: the page shown is saved to its handle before the
// new one is loaded. The handle table, the window assignments and the count of stored pages live
// in the machine's device state and have to agree with each other.
enum : uint8_t {
  EMS_OK = 0x00,
  EMS_NO_STORAGE = 0x80,
  EMS_BAD_HANDLE = 0x83,
  EMS_UNSUPPORTED = 0x84,
  EMS_NO_HANDLE = 0x85,
  EMS_BAD_LOGICAL_PAGE = 0x8A,
  EMS_BAD_PHYSICAL_PAGE = 0x8B,
};

// The table grows eight records at a time. The limit is tested before growing, so a table of 4088
// still grows to 4096, and one of 4096 is refused.
constexpr int HANDLE_GROWTH = 8;
constexpr int HANDLE_GROWTH_LIMIT = 4095;

uint32_t window_linear(const machine_state *m, int window) {
  return (uint32_t(m->dev.ems_frame_segment) << 4) + uint32_t(window) * EMS_PAGE_BYTES;
}

// The record of handle number dx (1-based), or null when invalid or free.
ems_handle *handle_record(machine_state *m, uint16_t dx) {
  if (dx == 0 || dx > m->dev.ems_handle_count) return nullptr;
  ems_handle *h = &m->dev.ems_handles[dx - 1];
  return h->in_use ? h : nullptr;
}

// Reuses the first free record before growing the table. Only the requested page count is noted;
// page storage is taken later, when map first needs it. DX receives the index plus 1, since handle
// 0 is invalid.
uint8_t allocate(machine_state *m) {
  pc_devices *d = &m->dev;
  int free_index = -1;
  for (int i = 0; i < d->ems_handle_count && free_index < 0; i++)
    if (!d->ems_handles[i].in_use) free_index = i;
  if (free_index < 0) {
    if (d->ems_handle_count > HANDLE_GROWTH_LIMIT) return EMS_NO_HANDLE;
    int grown = d->ems_handle_count + HANDLE_GROWTH;
    auto *records = static_cast<ems_handle *>(std::realloc(d->ems_handles, size_t(grown) * sizeof(ems_handle)));
    if (!records) return EMS_NO_HANDLE;
    // realloc leaves the added records undefined, and a stray in_use or chunks value would pass
    // for a live handle.
    for (int i = d->ems_handle_count; i < grown; i++) records[i] = ems_handle{nullptr, 0, 0, false};
    free_index = d->ems_handle_count;
    d->ems_handles = records;
    d->ems_handle_count = grown;
  }
  ems_handle *h = &d->ems_handles[free_index];
  *h = ems_handle{nullptr, 0, m->regs[REG_BX], true};
  m->regs[REG_DX] = uint16_t(free_index + 1);
  return EMS_OK;
}

// Page pointers sit in two levels so that a large handle with few mapped pages stays small. Page
// 300 is chunk 2, slot 44; 512 chunks cover every 16-bit page number.
constexpr uint32_t CHUNK_PAGES = 128;
constexpr uint32_t CHUNKS = (0x10000 + CHUNK_PAGES - 1) / CHUNK_PAGES;

// The storage of a page, or null when it has none yet.
uint8_t *page_storage(const ems_handle *h, uint16_t page) {
  if (!h->chunks || !h->chunks[page / CHUNK_PAGES]) return nullptr;
  return h->chunks[page / CHUNK_PAGES][page % CHUNK_PAGES];
}

// Gives the handle storage for a page; a new page reads as zero. Only pages
// that were mapped take host memory, and never more of them in all than
// the expanded memory the machine has (-M): a program that maps every page
// of a large handle gets "host storage exhausted" instead of the host's
// memory.
uint8_t *back_page(pc_devices *d, ems_handle *h, uint16_t page) {
  if (uint8_t *p = page_storage(h, page)) return p;
  // The count covers all handles together and is checked only for pages that have no storage yet,
  // so mapping an existing page again still works at the limit.
  if (d->ems_stored_pages >= d->ems_total_pages) return nullptr;
  if (!h->chunks) h->chunks = static_cast<uint8_t ***>(std::calloc(CHUNKS, sizeof(uint8_t **)));
  if (!h->chunks) return nullptr;
  uint8_t **&chunk = h->chunks[page / CHUNK_PAGES];
  if (!chunk) chunk = static_cast<uint8_t **>(std::calloc(CHUNK_PAGES, sizeof(uint8_t *)));
  if (!chunk) return nullptr;
  uint8_t *p = static_cast<uint8_t *>(std::calloc(1, EMS_PAGE_BYTES));
  if (!p) return nullptr;
  chunk[page % CHUNK_PAGES] = p;
  d->ems_stored_pages++;
  // One past the highest page that has storage; pages below it may still have none.
  if (page >= h->backed_pages) h->backed_pages = uint16_t(page + 1);
  return p;
}

// Each freed page lowers the shared count, which makes room for other handles. Clearing chunks
// makes a second call do nothing.
void free_pages(pc_devices *d, ems_handle *h) {
  if (!h->chunks) return;
  for (uint32_t c = 0; c < CHUNKS; c++) {
    if (!h->chunks[c]) continue;
    for (uint32_t i = 0; i < CHUNK_PAGES; i++)
      if (h->chunks[c][i]) {
        std::free(h->chunks[c][i]);
        d->ems_stored_pages--;
      }
    std::free(h->chunks[c]);
  }
  std::free(h->chunks);
  h->chunks = nullptr;
}

// All arguments are checked before anything changes, so a call with a bad window, handle or page
// leaves the window as it was.
uint8_t map(machine_state *m) {
  pc_devices *d = &m->dev;
  int window = reg_al(m);
  uint16_t page = m->regs[REG_BX];
  if (window > 3) return EMS_BAD_PHYSICAL_PAGE;
  ems_handle *h = handle_record(m, m->regs[REG_DX]);
  if (!h) return EMS_BAD_HANDLE;
  // Only 0xFFFF unmaps; other pages beyond the handle (0x8000 and up too) are out of range.
  if (page != 0xFFFF && page >= h->requested_pages) return EMS_BAD_LOGICAL_PAGE;
  uint32_t frame = window_linear(m, window);
  int shown = d->ems_map_handle[window];
  // The program writes straight into the frame, so its changes exist only there until this copy.
  // It has to come before the load below, which overwrites the frame; it also lets the same page
  // be mapped again without losing data.
  if (shown >= 0 && shown < d->ems_handle_count) {
    ems_handle *old = &d->ems_handles[shown];
    uint16_t old_page = d->ems_map_page[window];
    uint8_t *storage = old_page < old->requested_pages ? page_storage(old, old_page) : nullptr;
    if (old->in_use && storage) std::memcpy(storage, m->mem + frame, EMS_PAGE_BYTES);
  }
  // Cleared before storage is sought: if back_page fails, the window belongs to no page, and a
  // later map does not save its bytes anywhere.
  d->ems_map_handle[window] = -1;
  if (page == 0xFFFF) return EMS_OK;
  uint8_t *storage = back_page(d, h, page);
  if (!storage) return EMS_NO_STORAGE;
  std::memcpy(m->mem + frame, storage, EMS_PAGE_BYTES);
  d->ems_map_handle[window] = int16_t(h - d->ems_handles);
  d->ems_map_page[window] = page;
  return EMS_OK;
}

uint8_t release(machine_state *m) {
  pc_devices *d = &m->dev;
  ems_handle *h = handle_record(m, m->regs[REG_DX]);
  if (!h) return EMS_BAD_HANDLE;
  int index = int(h - d->ems_handles);
  // A window still tied to this index would be saved by the next map into whatever handle takes
  // over the record.
  for (int w = 0; w < 4; w++)
    if (d->ems_map_handle[w] == index) d->ems_map_handle[w] = -1;
  free_pages(d, h);
  *h = ems_handle{nullptr, 0, 0, false};
  return EMS_OK;
}

}  // namespace

int ems_service(machine_state *m) {
  pc_devices *d = &m->dev;
  uint8_t status = EMS_OK;
  switch (reg_ah(m)) {
    case 0x40: break;
    case 0x41: m->regs[REG_BX] = d->ems_frame_segment; break;
    case 0x42: m->regs[REG_BX] = m->regs[REG_DX] = d->ems_total_pages; break;
    case 0x43: status = allocate(m); break;
    case 0x44: status = map(m); break;
    case 0x45: status = release(m); break;
    // The version in BCD: 0x32 is 3.2.
    case 0x46: set_al(m, 0x32); break;
    case 0x4B: m->regs[REG_BX] = uint16_t(d->ems_handle_count); break;
    case 0x4C: {
      ems_handle *h = handle_record(m, m->regs[REG_DX]);
      if (h) m->regs[REG_BX] = h->requested_pages;
      else status = EMS_BAD_HANDLE;
      break;
    }
    default:
      std::fprintf(stderr, "ems: unimplemented call %02X\n", reg_ah(m));
      status = EMS_UNSUPPORTED;
      break;
  }
  // Set last, because the cases and the message above still read the function number from AH.
  set_ah(m, status);
  return STEP_CONTINUE;
}

// Pages go before the table that points to them. With the count at zero and the windows
// unassigned, a later allocate starts a new table.
void ems_release(machine_state *m) {
  pc_devices *d = &m->dev;
  for (int i = 0; i < d->ems_handle_count; i++) free_pages(d, &d->ems_handles[i]);
  std::free(d->ems_handles);
  d->ems_handles = nullptr;
  d->ems_handle_count = 0;
  for (int w = 0; w < 4; w++) d->ems_map_handle[w] = -1;
}
