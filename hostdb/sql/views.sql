-- Slaughter lots behind the dispatched boxes: one row per box that has a
-- production lot entry, with the columns the slaughter summary filters on.
-- It shows only what the dispatch report would show the session user:
-- orders of companies the user may see (KORVA.PERMISSAO_EMPRESA), and of
-- those, by the company's order-entry filter mode, the orders of the user's
-- sales regions (mode 'R', or no parameter row: VISUALIZAR_REGIOES = 1, or 0
-- with the order's region in REGIAO_USUARIO) or of the user's sales teams
-- (any other mode, null included).
CREATE VIEW KORVA_VEN.V_LOTE_ABATE_ROMANEIO AS
SELECT IPL.ID_ITEM_PEDIDO_LOTE,
       IPL.NUMERO_CAIXA,
       IPL.DATA_MOVIMENTACAO,
       PED.SEQUENCIAL_PEDIDO,
       PED.SEQUENCIAL_ROMANEIO,
       PED.CODIGO_EMPRESA,
       PED.SEQUENCIAL_REGIAO_VENDA,
       PED.ID_EQUIPE_VENDA,
       PED.CODIGO_REPRESENTANTE,
       PED.CODIGO_CLIENTE,
       PED.DATA_FATURAMENTO,
       PRD.CODIGO_PRODUTO,
       LIN.CODIGO_LINHA,
       LE.DATA_IMPRESSA,
       LE.DATA_ETIQUETA,
       LE.DATA_VALIDADE,
       LE.DATA_ABATE DATA_ABATE_LOTE_ENTRADA,
       NVL(LA.NUMERO_LOTE, LE.NUMERO_LOTE) NUMERO_LOTE,
       DECODE(LE.ORIGEM, 'E', 'Entrada de terceiros', NVL(LA.ORIGEM, 'Abate próprio')) ORIGEM,
       ITPCP.ID_TABELA_PCP
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL,
       KORVA_VEN.ITEM_PEDIDO ITP,
       KORVA_VEN.PEDIDO PED,
       KORVA_VEN.PRODUTO PRD,
       KORVA_VEN.LINHA LIN,
       KORVA_PCP.LOTE_ENTRADA LE,
       KORVA_PCP.ITEM_TABELA_PCP ITPCP,
       KORVA_PCP.QUARTEIO Q,
       KORVA_PEC.REGISTRO_ABATE RA,
       KORVA_PEC.LOTE_ABATE LA
 WHERE ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
   AND PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO
   AND PRD.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO
   AND LIN.SEQUENCIAL_LINHA = PRD.SEQUENCIAL_LINHA
   AND LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
   AND LE.ID_ITEM_TABELA_PCP = ITPCP.ID_ITEM_TABELA_PCP(+)
   AND LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA(+)
   AND Q.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE(+)
   AND RA.ID_LOTE_ABATE = LA.ID_LOTE_ABATE(+)
   AND KORVA.PERMISSAO_EMPRESA(PED.CODIGO_EMPRESA) = 1
   AND (   (NVL((SELECT DECODE(P.FILTRO_DIGITACAO_PEDIDO, 'R', 'R', 'E')
                   FROM KORVA_VEN.PARAMETROS P
                  WHERE P.CODIGO_EMPRESA = PED.CODIGO_EMPRESA), 'R') = 'R'
            AND EXISTS (SELECT 1
                          FROM KORVA_RH.FUNCIONARIO FU
                         WHERE FU.USERNAME = USER
                           AND (   FU.VISUALIZAR_REGIOES = 1
                                OR (    FU.VISUALIZAR_REGIOES = 0
                                    AND EXISTS (SELECT 1
                                                  FROM KORVA_FIN.REGIAO_USUARIO RU
                                                 WHERE RU.SEQUENCIAL_REGIAO_VENDA =
                                                       PED.SEQUENCIAL_REGIAO_VENDA
                                                   AND RU.USUARIO = USER)))))
        OR (NVL((SELECT DECODE(P.FILTRO_DIGITACAO_PEDIDO, 'R', 'R', 'E')
                   FROM KORVA_VEN.PARAMETROS P
                  WHERE P.CODIGO_EMPRESA = PED.CODIGO_EMPRESA), 'R') <> 'R'
            AND EXISTS (SELECT 1
                          FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EVU
                         WHERE EVU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA
                           AND EVU.USERNAME = USER)));
