/*
 * Keeps the installed prompts in a file-scope pointer, which an installed instance clears when
 * destroyed; get otherwise falls back to a static headless instance.
 */
#include "Prompts.h"

#include <cstdio>

namespace {
Prompts *g_installed = nullptr;
}

Prompts::~Prompts()
{
    if (g_installed == this)
        g_installed = nullptr;
}

Prompts &Prompts::get()
{
    static HeadlessPrompts headless;
    return g_installed ? *g_installed : headless;
}

void Prompts::install(Prompts *p)
{
    g_installed = p;
}

void HeadlessPrompts::message(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
