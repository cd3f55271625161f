#pragma once
// Shared libraries loaded at run time for optional features (the Vulkan shader compiler, head
// tracking drivers). A failure to load is never fatal: it is logged, and the owner checks what it
// got and switches its feature off.

// Owns one loaded library; derived classes or owners add the entry points they look up.
class ZRK_ExternalCode {
  public:
	// Loads the library by file name: first through the system's library search path, then from
	// the program's own folder. The working directory is never searched: a name with a relative
	// folder in it is only tried below the program's folder.
	explicit ZRK_ExternalCode(const char* library_name);
	virtual ~ZRK_ExternalCode();
	ZRK_ExternalCode(const ZRK_ExternalCode&) = delete;
	ZRK_ExternalCode& operator=(const ZRK_ExternalCode&) = delete;

	bool isValid() const { return m_library != nullptr; }

	// The entry point's address, or null (logged, unless the library itself is missing).
	void* loadFunction(const char* name) const;
	template <typename Function>
	Function loadFunction(const char* name) const
	{
		return reinterpret_cast<Function>(loadFunction(name));
	}

  private:
	void* m_library = nullptr;
};
