// The process-wide binding to d3d9.dll. The library is loaded at run time so
// that a machine without it still starts and the core can fall back to the
// null interface; device contexts count references, the last one lets it go.
//
// Binding runs code of the system and the driver that may fault. g++ has no
// structured exception blocks, so the guard arms a vectored handler around
// the guarded calls only: a processor fault on the guarding thread resumes in
// a landing routine that jumps back to the guard, abandoning the faulted
// frames. Other exceptions, and faults on other threads, pass untouched.
// Guards are per thread: the video memory probe may run beside the binding.

#include "engine/gr/dx9/dx9local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

using FDirect3DCreate9 = IDirect3D9 * (WINAPI *) (UINT);

// Guards nest: binding measures video memory under a guard of its own.
struct GuardFrame {
    void *       jump[5];  // __builtin_setjmp buffer
    DWORD        threadId;
    GuardFrame * outer;
};

thread_local GuardFrame * volatile s_armedGuard;
thread_local void * volatile *     s_landingJump;

bool IsProcessorFault (DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return true;
        default:
            return false;
    }
}

[[noreturn]] void GuardLanding () {
    __builtin_longjmp((void **) s_landingJump, 1);
}

LONG CALLBACK GuardHandler (EXCEPTION_POINTERS * pointers) {
    GuardFrame * guard = s_armedGuard;
    if (!guard || guard->threadId != GetCurrentThreadId() ||
        !IsProcessorFault(pointers->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;

    // Disarmed first: a fault while landing goes to the next guard out.
    s_armedGuard  = guard->outer;
    s_landingJump = guard->jump;

    // Land below the faulting frame, on a stack aligned as after a call.
    CONTEXT * context = pointers->ContextRecord;
#if defined(_M_X64) || defined(__x86_64__)
    context->Rsp = ((context->Rsp - 512) & ~(DWORD64) 15) - 8;
    context->Rip = (DWORD64) (uintptr_t) GuardLanding;
#else
    context->Esp = ((context->Esp - 512) & ~(DWORD) 15) - 4;
    context->Eip = (DWORD) (uintptr_t) GuardLanding;
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

class CDx9Binding {
public:
    CDx9Binding () = default;
    CDx9Binding (const CDx9Binding &) = delete;
    CDx9Binding & operator= (const CDx9Binding &) = delete;
    // The exit handler: every context must have released its reference.
    ~CDx9Binding () {
        ASSERT(!m_refCount);
        Release();
    }

    IDirect3D9 * Interface () const { return m_interface; }
    bool         IsLoaded () const { return m_module != nullptr; }
    unsigned     RefCount () const { return m_refCount; }
    void         AddRef () { ++m_refCount; }

    bool Bind ();
    void Unbind () {
        ASSERT(m_refCount);
        if (!--m_refCount)
            Release();
    }

    void (*m_testHook) () = nullptr;

private:
    static void BindSteps (void * param);
    void Release ();

    IDirect3D9 * m_interface = nullptr;
    HMODULE      m_module    = nullptr;
    unsigned     m_refCount  = 0;
    bool         m_bound     = false;  // result of the guarded steps
};

CDx9Binding s_binding;

void CDx9Binding::BindSteps (void * param) {
    CDx9Binding * binding = (CDx9Binding *) param;
    binding->m_bound = false;
    if (!binding->m_module) {
        binding->m_module = LoadLibraryA("d3d9.dll");
        if (!binding->m_module)
            return;
    }
    if (binding->m_testHook)
        binding->m_testHook();
    if (!binding->m_interface) {
        auto create = (FDirect3DCreate9) (void *) GetProcAddress(binding->m_module, "Direct3DCreate9");
        if (!create)
            return;
        binding->m_interface = create(D3D_SDK_VERSION);
        if (!binding->m_interface)
            return;
    }
    Dx9EnumAdapters(binding->m_interface);
    binding->m_bound = true;
}

bool CDx9Binding::Bind () {
    if (Dx9GuardRun(BindSteps, this))
        return m_bound;
    LogPrintf(LOG_ERROR, "Direct3D9 initialization exception caught");
    // What the fault left is not touched again: dropped, not released.
    Dx9EnumFree();
    m_interface = nullptr;
    m_module    = nullptr;
    return false;
}

void CDx9Binding::Release () {
    Dx9EnumFree();
    if (m_interface) {
        m_interface->Release();
        m_interface = nullptr;
    }
    if (m_module) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
}

} // namespace

__attribute__((noinline)) bool Dx9GuardRun (void (*fn) (void * arg), void * arg) {
    GuardFrame guard;
    guard.threadId = GetCurrentThreadId();
    guard.outer    = s_armedGuard;
    ASSERT(!guard.outer || guard.outer->threadId == guard.threadId);
    // The outermost guard owns the handler.
    void * volatile handler = guard.outer ? nullptr : AddVectoredExceptionHandler(1, GuardHandler);
    ASSERT(guard.outer || handler);
    bool completed = true;
    if (__builtin_setjmp(guard.jump)) {
        completed = false;
    } else {
        s_armedGuard = &guard;
        fn(arg);
        s_armedGuard = guard.outer;
    }
    if (handler)
        RemoveVectoredExceptionHandler(handler);
    return completed;
}

IDirect3D9 * Dx9GetDirect3D () {
    if (!s_binding.Interface())
        s_binding.Bind();
    return s_binding.Interface();
}

bool Dx9BindAcquire () {
    if (!s_binding.Interface())
        s_binding.Bind();
    s_binding.AddRef();
    return s_binding.Interface() != nullptr;
}

void Dx9Unbind () {
    s_binding.Unbind();
}

unsigned Dx9BindRefCount () {
    return s_binding.RefCount();
}

bool Dx9BindIsLoaded () {
    return s_binding.IsLoaded();
}

void Dx9BindSetTestHook (void (*hook) ()) {
    s_binding.m_testHook = hook;
}

void Dx9CheckResult (HRESULT result, const char file[], int line) {
    char text[64];
    StrPrintfA(text, arrsize(text), "!FAILED(result), result = 0x%x", (unsigned) result);
    ErrorAssert(text, file, line);
}
