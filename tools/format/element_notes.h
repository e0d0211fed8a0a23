// What each element is for, in a few words for world authors, and the stat
// fields of the text form that its behaviour reads (empty when it has no
// stat or reads none).  `kratool elements` and the authors' reference show
// them beside the element table.
#pragma once

struct element_note {
  const char *summary;
  const char *fields;
};

const element_note &element_note_of(int id);  // 0..53
