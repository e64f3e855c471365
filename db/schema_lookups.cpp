// Partners and the suite's name lookups (views made plain tables).
#include "schema.h"

namespace kpx::db {

namespace {
// A lookup view of a code and its description.
Table lookup(const char* name, const char* purpose, Column code, const char* desc, int descWidth = 40) {
    // The flag is fixed at true, so this helper suits the suite's tables only. Required is applied
    // here, so callers pass the bare code column. No key is declared: a code present twice would
    // repeat the rows of a statement that joins to it.
    return {name, purpose, true, {Required(code), Text(desc, descWidth)}, {}};
}
} // namespace

// Tables with more than a code and one description are written out in full, and the rest go
// through lookup(). A partner is identified by kind and code together throughout.
void AddLookupTables(Schema& s) {
    // The kind is part of the key: 'C' with code 00012 and 'R' with code 00012 are two different
    // partners, so a join on the code alone can match the wrong one.
    s.append({"SUPAEMPR", "suite partners: customers 'C', representatives 'R', suppliers, carriers; names, tax numbers, address, contacts", true,
              {Required(Code("AEMPR_TIPO", 1)), Required(Code("AEMPR_CODIGO", 5)), Text("AEMPR_NOME_ABREV", 20),
               Text("AEMPR_RAZAO_SOCIAL", 60), Code("AEMPR_STATUS", 2), Code("AEMPR_CGC", 15), Code("AEMPR_CPF", 11),
               Code("AEMPR_CGC_CPF", 1), Code("AEMPR_REPR", 5), Text("AEMPR_NOME_CONT1", 40), Text("AEMPR_FONE_CONT1", 20),
               Text("AEMPR_TELEX_CONT1", 20), Text("AEMPR_FAX_CONT1", 20), Text("AEMPR_NOME_CONT2", 40),
               Text("AEMPR_FONE_CONT2", 20), Text("AEMPR_TELEX_CONT2", 20), Text("AEMPR_FAX_CONT2", 20),
               Text("AEMPR_INSC_MUN", 20), Text("AEMPR_INSC_EST", 20), Text("AEMPR_RUA_AV", 40), Integer("AEMPR_NRO"),
               Text("AEMPR_COMPL", 20), Text("AEMPR_BAIRRO_DIST", 30), Code("AEMPR_CIDADE", 30), Code("AEMPR_ESTADO", 2),
               Code("AEMPR_CEP", 8)},
              {"AEMPR_TIPO", "AEMPR_CODIGO"}});
    // Same key as SUPAEMPR, so a partner has at most one zone. The zone's description is in
    // VIEWZONAATUACAO.
    s.append({"SUPADREP", "suite partner data by partner kind and code: the zone of action of each representative and customer", true,
              {Required(Code("ADREP_TIPO", 1)), Required(Code("ADREP_CODIGO", 5)), Code("ADREP_ZONA_ATUA", 2)},
              {"ADREP_TIPO", "ADREP_CODIGO"}});
    // ASTEM_CODIGO has the width of AEMPR_STATUS, which refers to it.
    s.append({"GRLASTEM", "suite partner statuses and whether each is inactive", true,
              {Required(Code("ASTEM_CODIGO", 2)), Code("ASTEM_INATIVO", 1)}, {}});
    s.append({"VIEWSTATUSEMP", "suite view: partner statuses, description, inactive flag", true,
              {Required(Code("STATUS", 2)), Text("DESCSTATUS", 40), Code("INATIVO", 1)}, {}});
    // Holds only the route's code; its description comes from VIEWROTAENTREGA.
    s.append({"VIEWROTAENTREGAEMP", "suite view: the delivery route of each partner", true,
              {Required(Code("TIPOEMPRESA", 1)), Required(Code("CODIGOEMPRESA", 5)), Code("ROTAENTREGA", 10)}, {}});
    s.append(lookup("VIEWMERCADO", "suite view: markets", Code("MERCADO", 10), "DESCMERCADO"));
    // Passes 55 to match AITCD_DESCRICAO in ENGAITCD; the default of 40 would be too narrow for
    // the longer item descriptions.
    s.append(lookup("VIEWDETALHEITEM", "suite view: items and their descriptions", Code("COD_ITEM", 16), "DESCITEM", 55));
    s.append(lookup("VIEWDESTINO", "suite view: destinations (sale purposes)", Code("DESTINO", 2), "DESCDESTINO"));
    s.append(lookup("VIEWROTAENTREGA", "suite view: delivery routes", Code("ROTAENTREGA", 10), "DESCROTAENTREGA"));
    s.append(lookup("VIEWZONAATUACAO", "suite view: zones served by representatives", Code("ZONAATUACAO", 2), "DESCZONAATUACAO"));
    // A separate list from VIEWZONAATUACAO, though both codes are two characters; a code from one
    // must not be looked up in the other.
    s.append(lookup("VIEWZONA", "suite view: sales zones", Code("ZONA", 2), "DESCZONA"));
    s.append(lookup("VIEWUF", "suite view: states", Code("UF", 2), "DESCUF"));
    s.append(lookup("VIEWTipoNota", "suite view: invoice kinds", Code("TipoNota", 3), "DESCTipoNota"));
    s.append(lookup("VIEWREGIAO", "suite view: regions", Code("REGIAO", 15), "DESCREGIAO"));
    // Written out because lookup() has no place for the second, abbreviated description.
    s.append({"VIEWDETALHEFMAT", "suite view: material families", true,
              {Required(Code("FAMILIA", 10)), Text("DESCFAMILIA", 40), Text("DESCABREVFAM", 20)}, {}});
    // Same columns as VIEWDETALHEFMAT, so a statement can switch between them by table name, but
    // the family code must come from the matching list.
    s.append({"VIEWDETALHEFVENDAS", "suite view: sales families", true,
              {Required(Code("FAMILIA", 10)), Text("DESCFAMILIA", 40), Text("DESCABREVFAM", 20)}, {}});
}

} // namespace kpx::db
