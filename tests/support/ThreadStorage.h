/*
 * Reads the ELF header, rejects anything that is not 64-bit, then seeks to each program-header
 * entry in turn and returns true at the first PT_TLS one; a short or foreign file throws instead
 * of answering false.
 */
#pragma once
// Whether a built shared library has thread-local storage: a program header of that type.
#include <elf.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace bh::test {

inline bool HasThreadLocalStorage(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    // Checking e_phentsize makes reading each entry as an Elf64_Phdr sound.
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_phentsize != sizeof(Elf64_Phdr))
        throw std::runtime_error("not a 64-bit ELF file: " + path);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        // e_phoff is an absolute file offset, so each entry is reached by its own seek.
        file.seekg(std::streamoff(header.e_phoff + Elf64_Off(i) * sizeof segment));
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment))
            throw std::runtime_error("truncated program headers: " + path);
        if (segment.p_type == PT_TLS)
            return true;
    }
    return false;
}

} // namespace bh::test
