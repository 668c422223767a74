/*
 * Sums products of minors and elements for a block of sets, several sets to a vector, and picks at
 * run time which instruction set does it. One loop, kept as a macro, is expanded in each kernel
 * over a small struct that wraps that kernel's vector operations, so every kernel adds a set's
 * terms in the same order. The kernels the processor can run are listed with the default first,
 * and one atomic pointer, shared by the whole process, holds the current choice. A fetched kernel
 * is a plain function pointer, so choosing another by name affects only later fetches.
 */
#include "DenseLanes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dense_lanes {

namespace {

// The loop for lanes of any width, written out in each kernel so that it is compiled for that
// kernel's instructions. A lane beyond the block's end computes on padding and is neither
// loaded from `out` nor stored. Products take the minor first and sums the running sum first,
// as the one-set-at-a-time form does. Two vectors go side by side where there are sets for
// both, so that the processor has two chains of sums to work on.
#define DENSE_LANES_LOOKED_UP(V, block, i, r, count)                                               \
	V::KeepNonzero(                                                                                \
	    V::Mul(i >= kRunsFrom && (r) + (count) <= static_cast<std::uint64_t>(block.runEnd[i][r])   \
	               ? V::Load(block.lookedUpBelow + block.lookedUpRank[i][r])                       \
	               : V::Gather(block.lookedUpBelow, block.lookedUpRank[i] + (r), count),           \
	           V::Load(block.lookedUpElement[i] + (r))),                                           \
	    V::Load(block.lookedUpElement[i] + (r)))

// The block is first up to but without last. With eight lanes, first = 0 and last = 21, the pair
// loop does sets 0 to 15 and the second loop one vector at r = 16 with count = 5. With `withLast`,
// `out` holds the last term's minors on entry, so each slot must be read before its sum overwrites
// it. The other inputs are loaded as whole vectors even at the end, so they must be readable for
// almost a vector's width past the last set.
#define DENSE_LANES_RUN_BLOCK(V, block)                                                            \
	std::uint64_t r = block.first;                                                                 \
	for (; r + 2 * V::kWidth <= block.last; r += 2 * V::kWidth) {                                  \
		const std::uint64_t s = r + V::kWidth;                                                     \
		V::Floats sum = V::Zero();                                                                 \
		V::Floats next = V::Zero();                                                                \
		for (int i = 0; i < kLookedUp; i++) {                                                      \
			sum = V::Add(sum, DENSE_LANES_LOOKED_UP(V, block, i, r, V::kWidth));                   \
			next = V::Add(next, DENSE_LANES_LOOKED_UP(V, block, i, s, V::kWidth));                 \
		}                                                                                          \
		for (int p = 0; p < block.straightCount; p++) {                                            \
			V::Floats element = V::Broadcast(block.straightElement[p]);                            \
			sum = V::Add(sum, V::Mul(V::Load(block.straight[p] + r), element));                    \
			next = V::Add(next, V::Mul(V::Load(block.straight[p] + s), element));                  \
		}                                                                                          \
		if (block.withLast) {                                                                      \
			V::Floats element = V::Broadcast(block.lastElement);                                   \
			sum = V::Add(sum, V::Mul(V::Load(block.out + r), element));                            \
			next = V::Add(next, V::Mul(V::Load(block.out + s), element));                          \
		}                                                                                          \
		V::StorePart(block.out + r, sum, V::kWidth);                                               \
		V::StorePart(block.out + s, next, V::kWidth);                                              \
	}                                                                                              \
	for (; r < block.last; r += V::kWidth) {                                                       \
		int count = static_cast<int>(std::min<std::uint64_t>(V::kWidth, block.last - r));          \
		V::Floats sum = V::Zero();                                                                 \
		for (int i = 0; i < kLookedUp; i++)                                                        \
			sum = V::Add(sum, DENSE_LANES_LOOKED_UP(V, block, i, r, count));                       \
		for (int p = 0; p < block.straightCount; p++)                                              \
			sum = V::Add(sum, V::Mul(V::Load(block.straight[p] + r),                               \
			                         V::Broadcast(block.straightElement[p])));                     \
		if (block.withLast)                                                                        \
			sum = V::Add(                                                                          \
			    sum, V::Mul(V::LoadPart(block.out + r, count), V::Broadcast(block.lastElement)));  \
		V::StorePart(block.out + r, sum, count);                                                   \
	}

// Forced inline, so that the loop does not pay for a call at every vector operation.
#define LANES_INLINE inline __attribute__((always_inline))

// GCC's vector types: any processor, the lanes filled one by one where there is no gather.
struct Portable {
	static const int kWidth = 4;
	typedef float Floats __attribute__((vector_size(16)));
	typedef int Ints __attribute__((vector_size(16)));
	static LANES_INLINE Floats Zero() { return Floats{}; }
	static LANES_INLINE Floats Load(const float* from)
	{
		// The copy allows any address; reading through a Floats pointer would assume 16-byte
		// alignment, which a block's start need not have.
		Floats v;
		std::memcpy(&v, from, sizeof v);
		return v;
	}
	static LANES_INLINE Floats LoadPart(const float* from, int count)
	{
		Floats v = {};
		for (int l = 0; l < count; l++)
			v[l] = from[l];
		return v;
	}
	// The loop comes here when i is below kRunsFrom or the run ends before the vector does. For r
	// = 8 and count = 4, a runEnd of 12 still allows one plain load, while 11 needs the gather.
	static LANES_INLINE Floats Gather(const float* base, const std::int32_t* index, int count)
	{
		Floats v = {};
		for (int l = 0; l < count; l++)
			v[l] = base[index[l]];
		return v;
	}
	static LANES_INLINE Floats Broadcast(float x) { return Floats{x, x, x, x}; }
	static LANES_INLINE Floats Add(Floats a, Floats b) { return a + b; }
	static LANES_INLINE Floats Mul(Floats a, Floats b) { return a * b; }
	static LANES_INLINE Floats KeepNonzero(Floats term, Floats element)
	{
		// The comparison gives all ones or all zeros per lane. A zero element, -0 included, thus
		// makes its term +0 even where the minor is infinite or NaN, whose product with zero would
		// turn the whole sum into NaN. A NaN element compares unequal and keeps its term.
		Ints keep = element != Floats{};
		Ints bits;
		std::memcpy(&bits, &term, sizeof bits);
		bits &= keep;
		std::memcpy(&term, &bits, sizeof bits);
		return term;
	}
	static LANES_INLINE void StorePart(float* to, Floats v, int count)
	{
		// Slots from `count` on lie past the block's last set and keep what they hold.
		for (int l = 0; l < count; l++)
			to[l] = v[l];
	}
};

void RunPortable(const Block& block)
{
	DENSE_LANES_RUN_BLOCK(Portable, block)
}

#if defined(__x86_64__)

// GCC inlines a function into another only if the caller has its instructions too, so each helper
// names the same target as its kernel. The rest of the file can then be compiled for any x86-64.
#define LANES_TARGET(t) inline __attribute__((always_inline, target(t)))

// SSE2, which every x86-64 has: four lanes, filled one by one for the looked-up minors.
struct Sse2 {
	static const int kWidth = 4;
	typedef __m128 Floats;
	static LANES_TARGET("sse2") Floats Zero() { return _mm_setzero_ps(); }
	static LANES_TARGET("sse2") Floats Load(const float* from) { return _mm_loadu_ps(from); }
	static LANES_TARGET("sse2") Floats LoadPart(const float* from, int count)
	{
		// Zeroed, so that the lanes past `count` have a defined value, and aligned as _mm_load_ps
		// demands.
		alignas(16) float lanes[4] = {};
		for (int l = 0; l < count; l++)
			lanes[l] = from[l];
		return _mm_load_ps(lanes);
	}
	static LANES_TARGET("sse2") Floats
	    Gather(const float* base, const std::int32_t* index, int count)
	{
		if (count == 4)
			return _mm_setr_ps(base[index[0]], base[index[1]], base[index[2]], base[index[3]]);
		alignas(16) float lanes[4] = {};
		for (int l = 0; l < count; l++)
			lanes[l] = base[index[l]];
		return _mm_load_ps(lanes);
	}
	static LANES_TARGET("sse2") Floats Broadcast(float x) { return _mm_set1_ps(x); }
	static LANES_TARGET("sse2") Floats Add(Floats a, Floats b) { return _mm_add_ps(a, b); }
	static LANES_TARGET("sse2") Floats Mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
	static LANES_TARGET("sse2") Floats KeepNonzero(Floats term, Floats element)
	{
		// This comparison is true for NaN as well, so only lanes whose element is zero are
		// cleared.
		return _mm_and_ps(term, _mm_cmpneq_ps(element, _mm_setzero_ps()));
	}
	static LANES_TARGET("sse2") void StorePart(float* to, Floats v, int count)
	{
		if (count == 4) {
			_mm_storeu_ps(to, v);
			return;
		}
		alignas(16) float lanes[4];
		_mm_store_ps(lanes, v);
		for (int l = 0; l < count; l++)
			to[l] = lanes[l];
	}
};

// Eight lanes, with a real gather; a partial vector is handled by a mask instead of lane by lane.
struct Avx2 {
	static const int kWidth = 8;
	typedef __m256 Floats;
	static LANES_TARGET("avx2") __m256i Lanes(int count)
	{
		// For count = 3 the test 3 > 0, 1, … 7 sets lanes 0 to 2 to all ones. The masked loads,
		// stores and gathers look at each lane's top bit.
		return _mm256_cmpgt_epi32(_mm256_set1_epi32(count),
		                          _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
	}
	static LANES_TARGET("avx2") Floats Zero() { return _mm256_setzero_ps(); }
	static LANES_TARGET("avx2") Floats Load(const float* from) { return _mm256_loadu_ps(from); }
	static LANES_TARGET("avx2") Floats LoadPart(const float* from, int count)
	{
		if (count == kWidth)
			return _mm256_loadu_ps(from);
		// Lanes outside the mask come back as zero and their memory is not accessed.
		return _mm256_maskload_ps(from, Lanes(count));
	}
	static LANES_TARGET("avx2") Floats
	    Gather(const float* base, const std::int32_t* index, int count)
	{
		// All eight indexes are read even for a smaller count, so the index array must be readable
		// that far; the masked gather below follows only the first `count` of them. The 4 is a
		// float's size in bytes.
		__m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index));
		if (count == kWidth)
			return _mm256_i32gather_ps(base, at, 4);
		return _mm256_mask_i32gather_ps(_mm256_setzero_ps(), base, at,
		                                _mm256_castsi256_ps(Lanes(count)), 4);
	}
	static LANES_TARGET("avx2") Floats Broadcast(float x) { return _mm256_set1_ps(x); }
	static LANES_TARGET("avx2") Floats Add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
	static LANES_TARGET("avx2") Floats Mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
	static LANES_TARGET("avx2") Floats KeepNonzero(Floats term, Floats element)
	{
		return _mm256_and_ps(term, _mm256_cmp_ps(element, _mm256_setzero_ps(), _CMP_NEQ_UQ));
	}
	static LANES_TARGET("avx2") void StorePart(float* to, Floats v, int count)
	{
		if (count == kWidth)
			_mm256_storeu_ps(to, v);
		else
			_mm256_maskstore_ps(to, Lanes(count), v);
	}
};

// Sixteen lanes with one mask bit each; a full vector is just the mask with every bit set, so the
// partial forms need no separate path for it.
struct Avx512 {
	static const int kWidth = 16;
	typedef __m512 Floats;
	static LANES_TARGET("avx512f") __mmask16 Lanes(int count)
	{
		// A count of 5 gives 0x1F and 16 gives 0xFFFF; the shift by 16 is valid because 1u has 32
		// bits.
		return static_cast<__mmask16>((1u << count) - 1);
	}
	static LANES_TARGET("avx512f") Floats Zero() { return _mm512_setzero_ps(); }
	static LANES_TARGET("avx512f") Floats Load(const float* from) { return _mm512_loadu_ps(from); }
	static LANES_TARGET("avx512f") Floats LoadPart(const float* from, int count)
	{
		return _mm512_maskz_loadu_ps(Lanes(count), from);
	}
	static LANES_TARGET("avx512f") Floats
	    Gather(const float* base, const std::int32_t* index, int count)
	{
		__m512i at = _mm512_loadu_si512(index);
		// The indexes come before the base here, the reverse of the AVX2 gather's order.
		return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), Lanes(count), at, base, 4);
	}
	static LANES_TARGET("avx512f") Floats Broadcast(float x) { return _mm512_set1_ps(x); }
	static LANES_TARGET("avx512f") Floats Add(Floats a, Floats b) { return _mm512_add_ps(a, b); }
	static LANES_TARGET("avx512f") Floats Mul(Floats a, Floats b) { return _mm512_mul_ps(a, b); }
	static LANES_TARGET("avx512f") Floats KeepNonzero(Floats term, Floats element)
	{
		return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(element, _mm512_setzero_ps(), _CMP_NEQ_UQ),
		                           term);
	}
	static LANES_TARGET("avx512f") void StorePart(float* to, Floats v, int count)
	{
		_mm512_mask_storeu_ps(to, Lanes(count), v);
	}
};

// This kernel and the two below may run only on a processor with their instructions, so they are
// reached through the list that Supported builds.
__attribute__((target("sse2"))) void RunSse2(const Block& block)
{
	DENSE_LANES_RUN_BLOCK(Sse2, block)
}

__attribute__((target("avx2"))) void RunAvx2(const Block& block)
{
	DENSE_LANES_RUN_BLOCK(Avx2, block)
}

__attribute__((target("avx512f"))) void RunAvx512(const Block& block)
{
	DENSE_LANES_RUN_BLOCK(Avx512, block)
}

#endif

struct Choice {
	Kernel kernel;
	const char* name;
};

// The one used by default first. Eight lanes before sixteen: a block holds some thirty sets on
// average, so that sixteen lanes leave more of them empty at a block's end than they gain, and
// the pairs of vectors that hide the sums' latency rarely fit.
std::vector<Choice> Supported()
{
	std::vector<Choice> supported;
#if defined(__x86_64__)
	// Needed before the feature tests if this runs ahead of the program's constructors; repeating
	// it does no harm.
	__builtin_cpu_init();
	if (__builtin_cpu_supports("avx2"))
		supported.push_back({RunAvx2, "avx2"});
	if (__builtin_cpu_supports("avx512f"))
		supported.push_back({RunAvx512, "avx512"});
	supported.push_back({RunSse2, "sse2"});
#endif
	// Added on every processor, so the list is never empty and Chosen can take its front.
	supported.push_back({RunPortable, "portable"});
	return supported;
}

std::atomic<const Choice*>& Chosen()
{
	// Declared before `chosen`, which starts out pointing into it. The vector is not changed
	// afterwards, so the pointer stays valid.
	static const std::vector<Choice> supported = Supported();
	static std::atomic<const Choice*> chosen{&supported.front()};
	return chosen;
}

const Choice* Named(const char* name)
{
	// A list of its own, with the same contents as the one in Chosen but other addresses: choices
	// must be compared by kernel or name, not by pointer. Being static, it outlives the pointer
	// returned.
	static const std::vector<Choice> supported = Supported();
	for (const Choice& choice : supported)
		if (std::strcmp(choice.name, name) == 0)
			return &choice;
	return nullptr;
}

} // namespace

// The load is atomic, so a switch on another thread gives either the old kernel or the new one.
// Work that must use a single kernel throughout should fetch it once and keep it.
Kernel ChooseKernel()
{
	return Chosen().load()->kernel;
}

const char* KernelName()
{
	return Chosen().load()->name;
}

// In order of preference, so the first name is the default, not necessarily the kernel now in use.
std::vector<std::string> KernelNames()
{
	std::vector<std::string> names;
	for (const Choice& choice : Supported())
		names.push_back(choice.name);
	return names;
}

// The name must match exactly. One that is unknown, or that this processor cannot run, returns
// false and leaves the current choice as it was.
bool UseKernel(const char* name)
{
	const Choice* choice = Named(name);
	if (choice == nullptr)
		return false;
	Chosen().store(choice);
	return true;
}

} // namespace dense_lanes
