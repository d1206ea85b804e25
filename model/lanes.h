#pragma once
// Two doubles in one register: a packed division costs what a single one
// does, and each lane is rounded as the same operation on its own would be.
using lanes = double __attribute__((vector_size(16)));
