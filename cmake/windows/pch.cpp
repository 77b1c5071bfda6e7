// Only here to carry the precompiled headers that the other targets reuse.
