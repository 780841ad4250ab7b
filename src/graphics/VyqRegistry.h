#pragma once
// Enters the library's classes in the class registry, once, in the order of their modules.
void RegisterVyqLibraryClasses();
