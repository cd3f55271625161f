// Model vertex buffers: each submodel's polygons become per-texture index ranges over one
// interleaved vertex list of the model, with extra ranges for triangles that show see-through
// texels, a merged buffer per detail level, outline vertices for untextured polygons and the
// shield mesh's own buffer; the packed bytes go to the renderer's GPU heaps.

#include "model/model_internal.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t INTERP_VERTEX_STRIDE = sizeof(interp_vertex);
// Ranges whose largest index is above this store 32-bit indices.
constexpr uint32_t MAX_SHORT_INDEX = 65534;
// A texel whose alpha is below this share of full makes its triangle see-through.
constexpr float SEE_THROUGH_ALPHA = 0.95f;

// One list per texture slot, reused while each submodel is built.
poly_vertex_list Scratch_lists[MAX_MODEL_TEXTURES];

void note_index(buffer_index_range& range, uint32_t index)
{
	if (range.min_index > range.max_index) {
		range.min_index = index;
		range.max_index = index;
	} else {
		range.min_index = std::min(range.min_index, index);
		range.max_index = std::max(range.max_index, index);
	}
}

void mark_large_indices(buffer_index_range& range)
{
	if (range.max_index > MAX_SHORT_INDEX && range.min_index <= range.max_index) {
		range.flags |= VB_LARGE_INDEX;
	}
}

void write_bytes(ZRK_vector<ubyte>& data, size_t offset, const void* source, size_t size)
{
	memcpy(data.data() + offset, source, size);
}

} // namespace

void buffer_index_range::assign(size_t i, uint32_t value)
{
	indices[i] = value;
	note_index(*this, value);
}

void vertex_buffer::clear()
{
	*this = vertex_buffer();
}

void model_set_interp_vertex_layout(vertex_layout* layout)
{
	HCO_ASSERT(layout != NULL);
	if (layout == nullptr) {
		return;
	}
	layout->add_vertex_component(vertex_format::TEX_COORD2, INTERP_VERTEX_STRIDE, offsetof(interp_vertex, uv));
	layout->add_vertex_component(vertex_format::NORMAL, INTERP_VERTEX_STRIDE, offsetof(interp_vertex, normal));
	layout->add_vertex_component(vertex_format::TANGENT, INTERP_VERTEX_STRIDE, offsetof(interp_vertex, tangent));
	layout->add_vertex_component(vertex_format::MODEL_ID, INTERP_VERTEX_STRIDE, offsetof(interp_vertex, modelId));
	layout->add_vertex_component(vertex_format::POSITION3, INTERP_VERTEX_STRIDE, offsetof(interp_vertex, pos));
}

bool model_assign_buffer_space(indexed_vertex_source* vert_src, vertex_buffer* vb, bool shares_vertices)
{
	if (vert_src == nullptr || vb == nullptr) {
		return false;
	}
	if ((vb->flags & VB_HAS_POSITION) == 0) {
		Int3(LOCATION);
		return false;
	}
	vb->stride = INTERP_VERTEX_STRIDE;
	model_set_interp_vertex_layout(&vb->layout);

	// The sizes are 32-bit byte counts: a model that would pass them is refused rather than wrapped.
	if (!shares_vertices) {
		const uint64_t count = vb->model_list != nullptr ? static_cast<uint64_t>(vb->model_list->vertex_count) : 0;
		const uint64_t new_size = vert_src->Vertex_list_size + count * INTERP_VERTEX_STRIDE;
		if (new_size > UINT32_MAX) {
			return false;
		}
		vb->vertex_offset = vert_src->Vertex_list_size;
		vb->first_vertex = vert_src->Vertex_list_size / INTERP_VERTEX_STRIDE;
		vert_src->Vertex_list_size = static_cast<uint32_t>(new_size);
	}
	for (buffer_index_range& range : vb->index_ranges) {
		const uint64_t index_size = (range.flags & VB_LARGE_INDEX) != 0 ? 4 : 2;
		uint64_t new_size = vert_src->Index_list_size + index_size * range.n_verts;
		if (new_size % 4 == 2) {
			new_size += 2;
		}
		if (new_size > UINT32_MAX) {
			return false;
		}
		range.index_offset = vert_src->Index_list_size;
		vert_src->Index_list_size = static_cast<uint32_t>(new_size);
	}
	return true;
}

void model_build_submodel_buffer(polymodel* pm, int mn, const ZRK_unordered_map<int, ZRK_map<int, int>>& remap)
{
	HCO_ASSERT((mn >= 0) && (mn < pm->n_models));
	if (mn < 0 || mn >= pm->n_models) {
		return;
	}
	for (poly_vertex_list& list : Scratch_lists) {
		list.vertex_count = 0;
	}
	const uint64_t start_ms = timer_ui_now_ms();
	bsp_info& sm = pm->submodel[mn];

	submodel_polygon_data data(sm.bsp_data.get(), sm.bsp_data_size);
	const auto replaced = remap.find(mn);
	if (replaced != remap.end()) {
		for (bsp_polygon& poly : data.polygons) {
			if (poly.texture < 0) {
				continue;
			}
			const auto entry = replaced->second.find(poly.texture);
			if (entry == replaced->second.end() || entry->second < 0 || entry->second >= MAX_MODEL_TEXTURES) {
				continue;
			}
			--data.polygon_counts[poly.texture];
			data.vertex_counts[poly.texture] -= poly.Num_verts;
			poly.texture = entry->second;
			++data.polygon_counts[poly.texture];
			data.vertex_counts[poly.texture] += poly.Num_verts;
		}
	}

	int64_t total = 0;
	for (int t = 0; t < MAX_MODEL_TEXTURES; ++t) {
		const int n = 3 * data.get_num_triangles(t);
		poly_vertex_list& list = Scratch_lists[t];
		list.allocate(n);
		if (n > 0) {
			data.generate_triangles(t, list.vertices, list.normals);
			for (int i = 0; i < n; ++i) {
				list.submodel_numbers[i] = mn;
			}
		}
		list.vertex_count = n;
		total += n;
		if (total > INT_MAX) {
			dialogs_report_error(LOCATION,
				"Unable to generate vertex buffer data because model '%s' with %i verts is over the maximum of %i "
				"verts!\n",
				pm->filename, static_cast<int>(std::min<int64_t>(total, INT_MAX)), INT_MAX);
			return;
		}
	}

	if (data.get_num_lines() >= 1) {
		sm.n_verts_outline = 2 * data.get_num_lines();
		sm.outline_buffer = shared_array<vertex>::make(static_cast<size_t>(sm.n_verts_outline));
		data.generate_lines(sm.outline_buffer.get());
	}

	outwnd_log_category("Model", "BSP Parse took %d milliseconds.\n", static_cast<int>(timer_ui_now_ms() - start_ms));
	if (total == 0) {
		return;
	}

	auto model_list = std::make_shared<poly_vertex_list>();
	model_list->allocate(static_cast<int>(total));
	int at = 0;
	for (const poly_vertex_list& list : Scratch_lists) {
		const size_t n = static_cast<size_t>(list.vertex_count);
		if (n == 0) {
			continue;
		}
		memcpy(model_list->vertices + at, list.vertices, sizeof(vertex) * n);
		memcpy(model_list->normals + at, list.normals, sizeof(vec3d) * n);
		if (model_list->tangents != nullptr && list.tangents != nullptr) {
			memcpy(model_list->tangents + at, list.tangents, sizeof(tangent_frame) * n);
		}
		memcpy(model_list->submodel_numbers + at, list.submodel_numbers, sizeof(int) * n);
		at += static_cast<int>(n);
	}
	model_list->vertex_count = at;

	ZRK_vector<int> kept;
	model_list->make_index_buffer(kept);

	vertex_buffer& buffer = sm.buffer;
	buffer.model_list = model_list;
	buffer.flags = VB_HAS_POSITION | VB_HAS_NORMAL | VB_HAS_UV;
	if (model_list->tangents != nullptr) {
		HCO_ASSERT(Cmdline_normal);
		buffer.flags |= VB_HAS_TANGENT;
	}
	if (model_list->submodel_numbers != nullptr) {
		buffer.flags |= VB_HAS_MODEL_ID;
	}

	for (int t = 0; t < MAX_MODEL_TEXTURES; ++t) {
		const poly_vertex_list& list = Scratch_lists[t];
		if (list.vertex_count <= 0) {
			continue;
		}
		buffer_index_range range;
		range.texture = t;
		range.n_verts = static_cast<size_t>(list.vertex_count);
		range.indices.resize(range.n_verts);
		for (int i = 0; i < list.vertex_count; ++i) {
			const int first_index = model_list->find_index(list, i);
			HCO_ASSERT(first_index != -1);
			range.assign(static_cast<size_t>(i), static_cast<uint32_t>(std::max(first_index, 0)));
		}
		mark_large_indices(range);
		buffer.index_ranges.push_back(std::move(range));
	}

	if (!model_assign_buffer_space(&pm->vert_source, &buffer, false)) {
		dialogs_report_error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
	}
}

void model_build_transparent_ranges(polymodel* pm, int mn)
{
	if (mn < 0 || mn >= pm->n_models) {
		return;
	}
	bsp_info& sm = pm->submodel[mn];
	vertex_buffer& trans = sm.trans_buffer;
	trans.model_list = std::make_shared<poly_vertex_list>();
	trans.stride = sm.buffer.stride;
	trans.vertex_offset = sm.buffer.vertex_offset;
	trans.first_vertex = sm.buffer.first_vertex;
	trans.flags = sm.buffer.flags;
	const poly_vertex_list* list = sm.buffer.model_list.get();
	if (list == nullptr || list->vertex_count <= 0) {
		return;
	}

	for (const buffer_index_range& range : sm.buffer.index_ranges) {
		if (range.indices.empty() || range.texture < 0 || range.texture >= MAX_MODEL_TEXTURES) {
			continue;
		}
		const int bitmap = pm->maps[range.texture].textures[TM_DIFFUSE].GetTexture();
		if (bitmap < 0 || !bm_is_valid(bitmap)) {
			continue;
		}
		const bitmap_slot* slot = bm_get_slot(bitmap);
		if (slot == nullptr || slot->type == BM_TYPE::BM_TYPE_PCX || slot->bm.true_bpp != 32) {
			continue;
		}
		const BitmapLookup lookup(bitmap);
		if (!lookup.valid()) {
			continue;
		}

		buffer_index_range see_through;
		see_through.texture = range.texture;
		for (size_t i = 0; i + 2 < range.indices.size(); i += 3) {
			bool marked = false;
			for (size_t k = 0; k < 3; ++k) {
				const uint32_t index = range.indices[i + k];
				if (index >= static_cast<uint32_t>(list->vertex_count)) {
					continue;
				}
				const vertex& v = list->vertices[index];
				if (lookup.get_channel_alpha(v.u, v.v) < SEE_THROUGH_ALPHA) {
					marked = true;
				}
			}
			if (marked) {
				for (size_t k = 0; k < 3; ++k) {
					see_through.indices.push_back(range.indices[i + k]);
					note_index(see_through, range.indices[i + k]);
				}
			}
		}
		if (see_through.indices.empty()) {
			continue;
		}
		pm->flags |= PM_FLAG_HAS_TRANSPARENT_BUFFER;
		trans.flags |= VB_IN_USE;
		see_through.n_verts = see_through.indices.size();
		mark_large_indices(see_through);
		trans.index_ranges.push_back(std::move(see_through));
	}

	if ((trans.flags & VB_IN_USE) != 0 && !model_assign_buffer_space(&pm->vert_source, &trans, true)) {
		dialogs_report_error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
	}
}

void model_build_detail_buffer(polymodel* pm, int detail_num)
{
	if (detail_num < 0 || detail_num >= pm->n_detail_levels || detail_num >= MAX_MODEL_DETAIL_LEVELS) {
		return;
	}
	const int root = pm->detail[detail_num];
	if (root < 0 || root >= pm->n_models) {
		return;
	}
	ZRK_vector<int> submodels;
	model_iterate_submodel_tree(pm, root, [&](int mn, int) {
		const poly_vertex_list* list = pm->submodel[mn].buffer.model_list.get();
		if (list != nullptr) {
			submodels.push_back(mn);
		}
	});
	if (submodels.empty()) {
		return;
	}

	vertex_buffer& detail = pm->detail_buffers[detail_num];
	detail = vertex_buffer();
	detail.model_list = std::make_shared<poly_vertex_list>();
	detail.vertex_offset = 0;
	detail.first_vertex = 0;

	size_t index_counts[MAX_MODEL_TEXTURES] = {};
	for (int mn : submodels) {
		const bsp_info& sm = pm->submodel[mn];
		if (sm.flags[Model::Submodel_flags::Is_thruster]) {
			continue;
		}
		for (const buffer_index_range& range : sm.buffer.index_ranges) {
			index_counts[range.texture] += range.n_verts;
		}
		detail.flags |= sm.buffer.flags;
	}
	for (int t = 0; t < MAX_MODEL_TEXTURES; ++t) {
		if (index_counts[t] == 0) {
			continue;
		}
		buffer_index_range range;
		range.texture = t;
		range.indices.resize(index_counts[t]);
		detail.index_ranges.push_back(std::move(range));
	}

	for (int mn : submodels) {
		const bsp_info& sm = pm->submodel[mn];
		if (sm.flags[Model::Submodel_flags::Is_thruster]) {
			continue;
		}
		for (buffer_index_range& dest : detail.index_ranges) {
			for (const buffer_index_range& source : sm.buffer.index_ranges) {
				if (source.texture != dest.texture) {
					continue;
				}
				for (size_t i = 0; i < source.n_verts; ++i) {
					HCO_ASSERT(dest.n_verts <= index_counts[dest.texture]);
					if (dest.n_verts >= index_counts[dest.texture]) {
						break;
					}
					dest.assign(dest.n_verts++, source.indices[i] + static_cast<uint32_t>(sm.buffer.first_vertex));
				}
			}
		}
	}
	for (buffer_index_range& range : detail.index_ranges) {
		mark_large_indices(range);
	}
	if (!detail.index_ranges.empty() && !model_assign_buffer_space(&pm->vert_source, &detail, true)) {
		dialogs_report_error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
	}
}

bool model_pack_vertex_buffer(indexed_vertex_source* vert_src, vertex_buffer* vb)
{
	if (vert_src == nullptr) {
		return false;
	}
	HCO_ASSERT_MSG(vb != nullptr, "Invalid vertex buffer specified!");
	if (vb == nullptr) {
		return false;
	}
	if (vert_src->vertex_data == nullptr) {
		vert_src->vertex_data = std::make_shared<ZRK_vector<ubyte>>(vert_src->Vertex_list_size);
	}
	if (vert_src->index_data == nullptr) {
		vert_src->index_data = std::make_shared<ZRK_vector<ubyte>>(vert_src->Index_list_size);
	}
	ZRK_vector<ubyte>& vertex_bytes = *vert_src->vertex_data;
	ZRK_vector<ubyte>& index_bytes = *vert_src->index_data;

	const poly_vertex_list* list = vb->model_list.get();
	const int count = list != nullptr ? list->vertex_count : 0;
	for (int i = 0; i < count; ++i) {
		const size_t at = vb->vertex_offset + INTERP_VERTEX_STRIDE * static_cast<size_t>(i);
		if (at + INTERP_VERTEX_STRIDE > vertex_bytes.size()) {
			return false;
		}
		interp_vertex out;
		const vertex& v = list->vertices[i];
		if ((vb->flags & VB_HAS_UV) != 0) {
			out.uv[0] = v.u;
			out.uv[1] = v.v;
		} else {
			out.uv[0] = 1.0f;
			out.uv[1] = 1.0f;
		}
		out.normal = vm_z_axis;
		if ((vb->flags & VB_HAS_NORMAL) != 0) {
			HCO_ASSERT(list->normals != nullptr);
			if (list->normals != nullptr) {
				out.normal = list->normals[i];
			}
		}
		out.tangent[0] = 1.0f;
		out.tangent[1] = 0.0f;
		out.tangent[2] = 0.0f;
		out.tangent[3] = 0.0f;
		if ((vb->flags & VB_HAS_TANGENT) != 0) {
			HCO_ASSERT(list->tangents != nullptr);
			if (list->tangents != nullptr) {
				out.tangent[0] = list->tangents[i].tangent.x;
				out.tangent[1] = list->tangents[i].tangent.y;
				out.tangent[2] = list->tangents[i].tangent.z;
				out.tangent[3] = list->tangents[i].handedness;
			}
		}
		out.modelId = 0.0f;
		if ((vb->flags & VB_HAS_MODEL_ID) != 0) {
			HCO_ASSERT(list->submodel_numbers != nullptr);
			if (list->submodel_numbers != nullptr) {
				out.modelId = static_cast<float>(list->submodel_numbers[i]);
			}
		}
		out.pos = v.view_pos;
		write_bytes(vertex_bytes, at, &out, sizeof(out));
	}

	for (const buffer_index_range& range : vb->index_ranges) {
		const bool large = (range.flags & VB_LARGE_INDEX) != 0;
		const size_t size = (large ? 4 : 2) * range.n_verts;
		if (range.index_offset + size > index_bytes.size() || range.indices.size() < range.n_verts) {
			return false;
		}
		for (size_t i = 0; i < range.n_verts; ++i) {
			if (large) {
				const uint32_t value = range.indices[i];
				write_bytes(index_bytes, range.index_offset + 4 * i, &value, 4);
			} else {
				const auto value = static_cast<uint16_t>(range.indices[i] & 0xFFFF);
				write_bytes(index_bytes, range.index_offset + 2 * i, &value, 2);
			}
		}
	}
	return true;
}

void model_pack_submodel_buffers(polymodel* pm, int mn)
{
	HCO_ASSERT((mn >= 0) && (mn < pm->n_models));
	if (mn < 0 || mn >= pm->n_models) {
		return;
	}
	bsp_info& sm = pm->submodel[mn];
	if (sm.buffer.model_list == nullptr) {
		return;
	}
	if (!model_pack_vertex_buffer(&pm->vert_source, &sm.buffer)) {
		dialogs_report_error(LOCATION, "Unable to pack vertex buffer for '%s'\n", pm->filename);
		return;
	}
	if ((sm.trans_buffer.flags & VB_IN_USE) != 0 && !sm.trans_buffer.index_ranges.empty()) {
		model_pack_vertex_buffer(&pm->vert_source, &sm.trans_buffer);
	}
}

void model_upload_buffers(indexed_vertex_source* vert_src, size_t stride)
{
	HCO_ASSERT(vert_src != NULL);
	if (vert_src == nullptr || vert_src->Vertex_list_size == 0 || vert_src->Index_list_size == 0) {
		return;
	}
	if (vert_src->vertex_data != nullptr) {
		size_t offset = 0;
		gr_heap_allocate(GpuHeap::ModelVertex, vert_src->Vertex_list_size, vert_src->vertex_data->data(), offset,
			vert_src->vertex_heap_handle);
		HCO_ASSERT_MSG(offset % stride == 0, "Offset returned by GPU heap allocation does not match stride value!");
		vert_src->vertex_heap_offset = offset;
		vert_src->base_vertex = offset / stride;
		vert_src->vertex_data.reset();
	}
	if (vert_src->index_data != nullptr) {
		size_t offset = 0;
		gr_heap_allocate(GpuHeap::ModelIndex, vert_src->Index_list_size, vert_src->index_data->data(), offset,
			vert_src->index_heap_handle);
		vert_src->index_heap_offset = offset;
		vert_src->index_data.reset();
	}
}

void model_build_shield_buffer(polymodel* pm)
{
	model_shield& shield = pm->shield;
	if (shield.n_verts <= 0) {
		return;
	}
	ZRK_vector<float> data;
	data.reserve(static_cast<size_t>(std::max(shield.n_tris, 0)) * 18);
	for (int i = 0; i < shield.n_tris; ++i) {
		shield_tri& tri = shield.tris[i];
		const vec3d* corners[3];
		bool valid = true;
		for (int k = 0; k < 3; ++k) {
			if (tri.verts[k] < 0 || tri.verts[k] >= shield.n_verts) {
				valid = false;
				break;
			}
			corners[k] = &shield.verts[tri.verts[k]].pos;
		}
		if (!valid) {
			continue;
		}
		vec3d e1;
		vec3d e2;
		vm_difference(&e1, corners[1], corners[0]);
		vm_difference(&e2, corners[2], corners[0]);
		vec3d normal;
		vm_cross(&normal, &e1, &e2);
		vm_normalize_into_safe(&tri.norm, &normal);
		for (const vec3d* corner : corners) {
			data.insert(data.end(), {corner->x, corner->y, corner->z, tri.norm.x, tri.norm.y, tri.norm.z});
		}
	}
	if (data.empty()) {
		shield.buffer_id = gr_buffer_handle::invalid();
		return;
	}
	if (shield.buffer_id.isValid()) {
		return;
	}
	shield.buffer_id = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	shield.buffer_n_verts = static_cast<int>(data.size() / 6);
	if (shield.buffer_id.isValid()) {
		gr_update_buffer_data(shield.buffer_id, data.size() * sizeof(float), data.data());
	}
	shield.layout = vertex_layout();
	shield.layout.add_vertex_component(vertex_format::POSITION3, 6 * sizeof(float), 0);
	shield.layout.add_vertex_component(vertex_format::NORMAL, 6 * sizeof(float), 3 * sizeof(float));
}

void model_build_vertex_buffers(polymodel* pm, const model_read_results& results)
{
	tracing_scope scope(tracing::CreateModelVertexBuffers);
	{
		tracing_scope configure(tracing::ModelConfigureVertexBuffers);
		for (int i = 0; i < pm->n_models; ++i) {
			model_build_submodel_buffer(pm, i, results.texture_replacements);
		}
	}
	{
		tracing_scope transparency(tracing::ModelCreateTransparencyBuffer);
		for (int i = 0; i < pm->n_models; ++i) {
			if (!pm->submodel[i].flags[Model::Submodel_flags::Is_thruster]) {
				model_build_transparent_ranges(pm, i);
			}
		}
		bm_lookup_cache_clear();
	}
	for (poly_vertex_list& list : Scratch_lists) {
		list = poly_vertex_list();
	}

	size_t stride = 0;
	for (int i = 0; i < pm->n_models; ++i) {
		const vertex_buffer& buffer = pm->submodel[i].buffer;
		if (buffer.model_list == nullptr) {
			continue;
		}
		if (stride == 0) {
			stride = buffer.stride;
		} else {
			HCO_ASSERT_MSG(stride == buffer.stride,
				"Submodel %d of model %s has a stride of %zu while the rest of the model has a vertex stride of %zu!", i,
				pm->filename, buffer.stride, stride);
		}
	}

	{
		tracing_scope detail(tracing::ModelCreateDetailIndexBuffers);
		for (int d = 0; d < pm->n_detail_levels && d < MAX_MODEL_DETAIL_LEVELS; ++d) {
			model_build_detail_buffer(pm, d);
		}
	}

	for (int i = 0; i < pm->n_models; ++i) {
		model_pack_submodel_buffers(pm, i);
	}
	for (vertex_buffer& detail : pm->detail_buffers) {
		if (detail.model_list == nullptr) {
			continue;
		}
		if (!model_pack_vertex_buffer(&pm->vert_source, &detail)) {
			dialogs_report_error(LOCATION, "Unable to pack vertex buffer for '%s'\n", pm->filename);
		}
		detail.model_list.reset();
		for (buffer_index_range& range : detail.index_ranges) {
			range.indices.clear();
			range.indices.shrink_to_fit();
		}
	}
	pm->flags |= PM_FLAG_VERTEX_BUFFERS_BUILT;
	model_upload_buffers(&pm->vert_source, INTERP_VERTEX_STRIDE);
	model_build_shield_buffer(pm);
}

void model_free_vertex_buffers(polymodel* pm)
{
	indexed_vertex_source& source = pm->vert_source;
	if (source.vertex_heap_handle.isValid()) {
		gr_heap_deallocate(GpuHeap::ModelVertex, source.vertex_heap_offset);
	}
	if (source.index_heap_handle.isValid()) {
		gr_heap_deallocate(GpuHeap::ModelIndex, source.index_heap_offset);
	}
	source = indexed_vertex_source();
	if (pm->shield.buffer_id.isValid()) {
		gr_delete_buffer(pm->shield.buffer_id);
		pm->shield.buffer_id = gr_buffer_handle::invalid();
	}
	for (int i = 0; i < pm->n_models; ++i) {
		pm->submodel[i].buffer.clear();
		pm->submodel[i].trans_buffer.clear();
	}
	for (vertex_buffer& detail : pm->detail_buffers) {
		detail.clear();
	}
}
