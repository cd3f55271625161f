#include "localization/fhash.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct fhash_node {
	char* str;
	int id;
	fhash_node* next;
	fhash_node* prev;
};

fhash_node* Fhash_table[FHASH_BUCKETS] = {};
bool Fhash_active = false;

} // namespace

int fhash_hash(const char* str)
{
	// The sum is kept in 32 bits; it wraps only on texts of many megabytes.
	uint32_t sum = 0;
	for (const char* p = str; *p != '\0'; ++p) {
		sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
	}
	const long long magnitude = llabs(static_cast<long long>(static_cast<int32_t>(sum)));
	return static_cast<int>(magnitude % FHASH_BUCKETS);
}

void fhash_add(const char* str, int id)
{
	HCO_ASSERT(Fhash_active);
	if (!Fhash_active) {
		return;
	}
	HCO_ASSERT(str != NULL);
	if (str == nullptr) {
		return;
	}

	// The allocation reports its own failure as fatal.
	auto* new_node = static_cast<fhash_node*>(mem_allocate_checked(sizeof(fhash_node)));
	HCO_ASSERT(new_node);
	if (new_node == nullptr) {
		return;
	}
	new_node->str = mem_strdup_checked(str);
	new_node->id = id;
	new_node->next = nullptr;
	new_node->prev = nullptr;

	fhash_node** head = &Fhash_table[fhash_hash(str)];
	if (*head == nullptr) {
		*head = new_node;
		return;
	}
	fhash_node* last = *head;
	while (last->next != nullptr) {
		last = last->next;
	}
	last->next = new_node;
	new_node->prev = last;
}

int fhash_find(const char* str)
{
	HCO_ASSERT(str != NULL);
	if (str == nullptr) {
		return -2;
	}
	for (const fhash_node* moveup = Fhash_table[fhash_hash(str)]; moveup != nullptr; moveup = moveup->next) {
		HCO_ASSERT(moveup->str != NULL);
		if (moveup->str != nullptr && strcmp(moveup->str, str) == 0) {
			return moveup->id;
		}
	}
	return -2;
}

bool fhash_is_active()
{
	return Fhash_active;
}

void fhash_reset()
{
	for (auto& bucket : Fhash_table) {
		bucket = nullptr;
	}
}

void fhash_activate()
{
	Fhash_active = true;
}

void fhash_free_all()
{
	for (auto& bucket : Fhash_table) {
		fhash_node* node = bucket;
		while (node != nullptr) {
			fhash_node* next = node->next;
			free(node->str);
			free(node);
			node = next;
		}
		bucket = nullptr;
	}
}
